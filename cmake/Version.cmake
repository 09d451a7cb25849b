# The one definition of the version: project(VERSION) and TARVIMO_VERSION_DATE in the top
# CMakeLists.txt. Version.h carries them to the code (the About box, tarvimo-cli --version) and
# to the Windows resources; link tarvimo_version to include it.
math(EXPR TARVIMO_VERSION_MAJOR "${PROJECT_VERSION_MAJOR}")
math(EXPR TARVIMO_VERSION_MINOR "${PROJECT_VERSION_MINOR}") # "01" is 1
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in ${PROJECT_BINARY_DIR}/generated/Version.h @ONLY)
add_library(tarvimo_version INTERFACE)
target_include_directories(tarvimo_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
