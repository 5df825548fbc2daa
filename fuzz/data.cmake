# The data files: one target per file kind and per decoder.
foreach(target data_database data_maptree data_map data_script data_moveroute data_json)
  storyloom_fuzz_target(${target} DEPENDS sl_data)
endforeach()
