# One set of warnings for every target of the project.
function(korvath_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Wconversion -Wsuggest-override)
  if(KORVATH_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
