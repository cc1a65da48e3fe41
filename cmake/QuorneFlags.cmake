# Compiler flags shared by every target.
#
# The rules engine must give bit-identical results on every machine that
# plays, replays or verifies a match: no fused multiply-add contraction and
# no fast-math anywhere.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math)

if(QUORNE_SANITIZE)
  # -fno-sanitize=function: Clang 14 cannot compile coroutines with it.
  set(QUORNE_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    list(APPEND QUORNE_SAN_FLAGS -fno-sanitize=function)
  endif()
  add_compile_options(${QUORNE_SAN_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

# Qt's private-signal tag trips UBSan's null check inside Qt's own headers
# when a signal is awaited through QCoro; targets on the Qt side call this.
function(quorne_qt_target target)
  if(QUORNE_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=null)
  endif()
endfunction()
