# Prints the driver set-up tool's rule file for a catalogue into a file, so the
# build ships the rules of the catalogue it ships. Run as:
#   cmake -DTOOL=<vhidev-setup> -DCONFIG=<config.xml> -DOUTPUT=<file> -P udev_rules.cmake
execute_process(COMMAND sh "${TOOL}" rules "${CONFIG}"
  OUTPUT_FILE "${OUTPUT}.tmp" ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}.tmp")
  message(FATAL_ERROR "udev rules from ${CONFIG}: ${error}")
endif()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
