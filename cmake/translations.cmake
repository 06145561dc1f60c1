# Translation catalogues. The Qt Linguist sources in resources/translations
# are compiled by lrelease into <build>/lan and embedded, uncompressed, in the
# resource "translations" under :/lan, one of the workbench's resources
# (application.cmake).
# scripts/update-translations.sh refreshes the sources from src/ and forms/.
if(NOT Qt5LinguistTools_FOUND)
    message(FATAL_ERROR "Qt5 LinguistTools (qttools5-dev) is needed to build the translation catalogues")
endif()

set(TQD_TRANSLATION_SOURCES
    ${PROJECT_SOURCE_DIR}/resources/translations/TQD2810_Chinese.ts
    ${PROJECT_SOURCE_DIR}/resources/translations/TQD2810_English.ts)
set(TQD_LAN_DIR ${CMAKE_BINARY_DIR}/lan)
file(MAKE_DIRECTORY ${TQD_LAN_DIR})
set_source_files_properties(${TQD_TRANSLATION_SOURCES} PROPERTIES OUTPUT_LOCATION ${TQD_LAN_DIR})
qt5_add_translation(TQD_CATALOGUES ${TQD_TRANSLATION_SOURCES})

file(CONFIGURE OUTPUT ${TQD_LAN_DIR}/translations.qrc CONTENT [[
<RCC>
    <qresource prefix="/lan">
        <file alias="TQD2810_Chinese.qm">TQD2810_Chinese.qm</file>
        <file alias="TQD2810_English.qm">TQD2810_English.qm</file>
    </qresource>
</RCC>
]])
qt5_add_resources(TQD_CATALOGUE_RESOURCE ${TQD_LAN_DIR}/translations.qrc OPTIONS --no-compress)
set_source_files_properties(${TQD_CATALOGUE_RESOURCE} PROPERTIES SKIP_AUTOGEN ON)
target_sources(workbench_resources PRIVATE ${TQD_CATALOGUE_RESOURCE})
