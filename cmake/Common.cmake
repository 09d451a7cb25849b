# Warnings, sanitizers and the helper every component uses to declare its targets.
# Every build goes through ccache when the machine has it. The cache is keyed by paths relative
# to the source tree and not by the build folder, so a fresh clone elsewhere (CI, a second work
# tree) reuses what an earlier build compiled.
find_program(TARVIMO_CCACHE ccache)
if(TARVIMO_CCACHE)
  set(_tarvimo_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_MAXSIZE=8G ${TARVIMO_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_tarvimo_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_tarvimo_launcher})
endif()

add_library(tarvimo_options INTERFACE)
target_compile_options(tarvimo_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
if(TARVIMO_WERROR)
  target_compile_options(tarvimo_options INTERFACE -Werror)
endif()
if(TARVIMO_SANITIZE AND NOT WIN32)
  target_compile_options(tarvimo_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(tarvimo_options INTERFACE -fsanitize=address,undefined)
endif()
if(TARVIMO_SANITIZE_THREAD AND NOT WIN32)
  # A separate build: ThreadSanitizer cannot be combined with AddressSanitizer.
  target_compile_options(tarvimo_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tarvimo_options INTERFACE -fsanitize=thread)
endif()
if(WIN32)
  # The programs are single static executables: no runtime DLLs beside them.
  target_link_options(tarvimo_options INTERFACE -static -static-libgcc -static-libstdc++)
  target_compile_definitions(tarvimo_options INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
endif()
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  # 32-bit Windows keeps the stack aligned to 4 bytes only (window procedures, thread starts),
  # while gcc assumes 16 and folds 16-byte stack slots into SSE instructions that fault when
  # they are not so aligned. Assuming 4 makes each function that needs more align the stack
  # itself.
  target_compile_options(tarvimo_options INTERFACE -mincoming-stack-boundary=2)
endif()
