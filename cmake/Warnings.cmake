# Every project target calls this so that the whole tree builds with the same warnings.
function(quillmote_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
