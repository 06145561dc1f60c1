# Application classes live in src/ (one pair per class), forms in forms/,
# resources in resources/. They are built into the library target
# `workbench_app`, which the executable, the tests and the benchmarks link.
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOUIC ON)
set(CMAKE_AUTORCC ON)
set(CMAKE_AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/forms)

file(GLOB APP_SOURCES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.cpp
    ${PROJECT_SOURCE_DIR}/src/*.h
    ${PROJECT_SOURCE_DIR}/forms/*.ui
    ${PROJECT_SOURCE_DIR}/resources/*.qrc)
list(FILTER APP_SOURCES EXCLUDE REGEX "/src/main\\.cpp$")

if(APP_SOURCES)
    add_library(workbench_app STATIC ${APP_SOURCES})
    target_include_directories(workbench_app PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(workbench_app PUBLIC tqd2810 Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Charts)
    include(${CMAKE_CURRENT_LIST_DIR}/translations.cmake)
    # The dry run runs programs on the simulator's controller model; the
    # simulator's directory is added before this file, so the target exists.
    target_link_libraries(workbench_app PRIVATE simcore)

    if(EXISTS ${PROJECT_SOURCE_DIR}/src/main.cpp)
        add_executable(tqd2810-workbench ${PROJECT_SOURCE_DIR}/src/main.cpp)
        target_link_libraries(tqd2810-workbench PRIVATE workbench_app)
    endif()
endif()
