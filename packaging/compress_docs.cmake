# Run by CPack on its staging tree before it builds the Debian package:
# Debian wants manual pages and the changelog compressed with gzip -9n (no
# name or time stamp, so that the package is reproducible). A plain install
# leaves the pages uncompressed.
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(GLOB pages "${root}/${CPACK_BELROVIN_MANDIR}/man1/*.1")
foreach(page ${pages})
  execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
execute_process(COMMAND gzip -9nc "${CPACK_BELROVIN_CHANGELOG}"
                OUTPUT_FILE "${root}/${CPACK_BELROVIN_DOCDIR}/changelog.gz"
                COMMAND_ERROR_IS_FATAL ANY)
