# Run by CPack on its staging tree before it builds the Debian package:
# Debian wants manual pages and the changelog compressed with gzip -9n (no
# name or time stamp, so that the package is reproducible). A plain install
# leaves the pages uncompressed.
# The manual pages name the documentation under the prefix that the build
# was configured with; the package must install there.
if(NOT CPACK_BELROVIN_PREFIX STREQUAL CPACK_PACKAGING_INSTALL_PREFIX)
  message(FATAL_ERROR
          "the manual pages name ${CPACK_BELROVIN_PREFIX}/share/doc/belrovin, but the package "
          "installs in ${CPACK_PACKAGING_INSTALL_PREFIX}: configure the build with "
          "-DCMAKE_INSTALL_PREFIX=${CPACK_PACKAGING_INSTALL_PREFIX}")
endif()
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(GLOB pages "${root}/${CPACK_BELROVIN_MANDIR}/man1/*.1")
foreach(page ${pages})
  execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
execute_process(COMMAND gzip -9nc "${CPACK_BELROVIN_CHANGELOG}"
                OUTPUT_FILE "${root}/${CPACK_BELROVIN_DOCDIR}/changelog.gz"
                COMMAND_ERROR_IS_FATAL ANY)
