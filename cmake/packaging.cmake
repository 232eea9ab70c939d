# What `cpack` makes from an install: a Debian package on Linux, a zip beside onp.exe on Windows.
set(CPACK_PACKAGE_NAME onp)
set(CPACK_PACKAGE_VENDOR "the onp developers")
set(CPACK_PACKAGE_CONTACT "onp developers <onp@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animated validation, ONP conversion and evaluation of an equation")
# The lines of Debian's extended description: at most 80 characters each.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "onp takes one equation of single digits, + - * /, brackets and a closing ="
  "such as (2+3)*4= and animates three stages on the console: validation, with a"
  "caret walking under the equation; conversion to ONP (reverse Polish notation),"
  "with the operator stack in a framed panel; and evaluation of the ONP string on"
  "a value stack, ending with the result.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME onp-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION education)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

  # Debian wants the manual page and the changelog compressed with gzip -9n (no name, no time).
  function(onp_gzip input output)
    find_program(ONP_GZIP gzip REQUIRED)
    execute_process(COMMAND ${ONP_GZIP} -9nc INPUT_FILE ${input} OUTPUT_FILE ${output}
                    COMMAND_ERROR_IS_FATAL ANY)
  endfunction()

  # The copyright file in Debian's machine-readable format, with the notice taken from LICENSE.
  file(READ ${CMAKE_SOURCE_DIR}/LICENSE license)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
  string(FIND "${license}" "Permission is hereby granted" notice_start)
  string(SUBSTRING "${license}" ${notice_start} -1 notice)
  string(STRIP "${notice}" notice)
  string(REGEX REPLACE "\n\n" "\n.\n" notice "${notice}")
  string(REGEX REPLACE "\n" "\n " notice "${notice}")
  set(ONP_LICENSE_NOTICE " ${notice}")
  configure_file(packaging/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)

  # A native package's changelog; its date is the build's, or SOURCE_DATE_EPOCH when set.
  string(TIMESTAMP ONP_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  configure_file(packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
  onp_gzip(${CMAKE_BINARY_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  onp_gzip(${CMAKE_BINARY_DIR}/doc/onp.1 ${CMAKE_BINARY_DIR}/doc/onp.1.gz)
endif()
include(CPack)
