# Assembles a 68000 program into a raw binary at build time with the cross
# binutils: the target is built after it and gets its path as the compile
# definition named by define.
function(xobu_m68k_program target source define)
  find_program(M68K_AS m68k-linux-gnu-as REQUIRED)
  find_program(M68K_OBJCOPY m68k-linux-gnu-objcopy REQUIRED)
  get_filename_component(stem ${source} NAME_WE)
  set(bin ${CMAKE_CURRENT_BINARY_DIR}/${stem}.bin)
  add_custom_command(OUTPUT ${bin}
    COMMAND ${M68K_AS} -m68000 -o ${stem}.o ${source}
    COMMAND ${M68K_OBJCOPY} -O binary ${stem}.o ${bin}
    DEPENDS ${source})
  add_custom_target(${target}_${stem} DEPENDS ${bin})
  add_dependencies(${target} ${target}_${stem})
  target_compile_definitions(${target} PRIVATE ${define}="${bin}")
endfunction()
