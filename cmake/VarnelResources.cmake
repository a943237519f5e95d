# Embeds the shared conversion tables and the program's own resources with the Qt
# resource system. The tables are read from VARNEL_SHARED_DIR at build time, so the
# repository never holds a copy of them.
set(VARNEL_TABLE_NAMES BZD TY FZ HG KZ2HIMA HIMA-DEDRIS HIMA-TMW HIMA-TM HIMA-SAMA HIMA-LTIBETAN HIMA-TCRC px dl)
set(_qrc "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/tables\">\n")
foreach(name IN LISTS VARNEL_TABLE_NAMES)
  set(_file "${VARNEL_SHARED_DIR}/tables/${name}.txt")
  if(NOT EXISTS "${_file}")
    message(FATAL_ERROR "Missing conversion table ${_file}")
  endif()
  string(APPEND _qrc "  <file alias=\"${name}\">${_file}</file>\n")
endforeach()
foreach(name JM_HZ JM_HIMA)
  string(APPEND _qrc "  <file alias=\"${name}\">${PROJECT_SOURCE_DIR}/resources/${name}.txt</file>\n")
endforeach()
string(APPEND _qrc "</qresource>\n</RCC>\n")
set(VARNEL_TABLES_QRC "${CMAKE_BINARY_DIR}/varnel_tables.qrc")
file(CONFIGURE OUTPUT "${VARNEL_TABLES_QRC}" CONTENT "${_qrc}")
