# Application classes live in src/ (one pair per class), forms in forms/,
# resources in resources/. They are built into three library targets:
#
# - workbench_core: the widget-free classes (programs, their file, compiler,
#   warnings and dry run, the parameter and value conversions, the words of
#   result codes and status words, the controller object). It links Qt Core
#   and the layers below only, so a header that pulls in Qt Gui or Qt Widgets
#   does not build there. A command-line tool or a headless agent links it
#   without any widget.
# - workbench_paint: painting without widgets (Qt Gui): the tool path as the
#   dry run window shows it and the command-line tool draws it as SVG.
# - workbench_app: everything with a widget, on top of workbench_core; the
#   executable, the tests and the benchmarks link it.
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOUIC ON)
set(CMAKE_AUTORCC ON)
set(CMAKE_AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/forms)

set(CORE_CLASSES
    commandcatalogue compilewarnings dryrun dryrunjob languagecatalogue paravalues programclipboard
    programcompiler programfile programrow resultcode statuswords toolpathprojection tqd2810 tqd2810library trace
    viewvalues workbenchsettings filereplacer visibletext chartticks linkcommand controllerworker stopround owedstops)
set(PAINT_CLASSES toolpathpainter)
function(tqd_class_sources out)
    set(sources)
    foreach(class ${ARGN})
        foreach(suffix h cpp)
            if(EXISTS ${PROJECT_SOURCE_DIR}/src/${class}.${suffix})
                list(APPEND sources ${PROJECT_SOURCE_DIR}/src/${class}.${suffix})
            endif()
        endforeach()
    endforeach()
    set(${out} ${sources} PARENT_SCOPE)
endfunction()
tqd_class_sources(CORE_SOURCES ${CORE_CLASSES})
tqd_class_sources(PAINT_SOURCES ${PAINT_CLASSES})

file(GLOB APP_SOURCES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.cpp
    ${PROJECT_SOURCE_DIR}/src/*.h
    ${PROJECT_SOURCE_DIR}/forms/*.ui)
list(FILTER APP_SOURCES EXCLUDE REGEX "/src/main\\.cpp$")
list(REMOVE_ITEM APP_SOURCES ${CORE_SOURCES} ${PAINT_SOURCES})

# Every resource collection (the icon's resources/*.qrc, the translation
# catalogues of translations.cmake, ...) is compiled into the object library
# workbench_resources, whose objects go straight into each executable that
# links workbench_app. Inside the static archive nothing would reference them
# and the linker would leave them out; as objects of the executable their
# static initialisers register the resources before main() runs.
file(GLOB APP_RESOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*.qrc)

add_library(workbench_core STATIC ${CORE_SOURCES})
target_include_directories(workbench_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(workbench_core PUBLIC tqd2810 tqd2810_program Qt5::Core)
# The dry run runs programs on the simulator's controller model; the
# simulator's directory is added before this file, so the target exists.
target_link_libraries(workbench_core PRIVATE simcore)

add_library(workbench_paint STATIC ${PAINT_SOURCES})
target_link_libraries(workbench_paint PUBLIC workbench_core Qt5::Gui)

if(APP_SOURCES)
    add_library(workbench_app STATIC ${APP_SOURCES})
    target_link_libraries(workbench_app PUBLIC workbench_core workbench_paint Qt5::Core Qt5::Gui Qt5::Widgets
                          Qt5::Charts)
    add_library(workbench_resources OBJECT ${APP_RESOURCES})
    target_link_libraries(workbench_resources PRIVATE Qt5::Core)
    include(${CMAKE_CURRENT_LIST_DIR}/translations.cmake)
    target_sources(workbench_app INTERFACE $<TARGET_OBJECTS:workbench_resources>)
    add_dependencies(workbench_app workbench_resources)

    if(EXISTS ${PROJECT_SOURCE_DIR}/src/main.cpp)
        add_executable(tqd2810-workbench ${PROJECT_SOURCE_DIR}/src/main.cpp)
        target_link_libraries(tqd2810-workbench PRIVATE workbench_app)
        # The program, its entry in the desktop's menus and its icon.
        install(TARGETS tqd2810-workbench RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
        install(FILES ${PROJECT_SOURCE_DIR}/resources/tqd2810-workbench.desktop
                DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
        install(FILES ${PROJECT_SOURCE_DIR}/resources/velmor_icon.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps
                RENAME tqd2810-workbench.png)
    endif()
endif()
