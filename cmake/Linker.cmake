# The linker. A sanitizer build links some 140 test programs, each with the libraries it tests and
# their debug line tables; gold (part of binutils, like the default linker) links them in about
# half the time and memory of the default linker, and faster than lld does here. The ThreadSanitizer
# build keeps the default: its runtime faults (SIGBUS while starting) in a gold-linked program run
# under a file-size limit, as the export's full-disk test runs its child.
set(VI_LINKER "" CACHE STRING "Linker the compiler is told to use (-fuse-ld=), e.g. gold; empty: its default")
if(VI_LINKER)
  add_link_options(-fuse-ld=${VI_LINKER})
endif()

# What a sanitizer build leaves on disk. Its sources are compiled a folder's batch at a time
# (UnityBuild.cmake), so a test program that calls one function of a batch would carry the whole
# batch and everything it calls: some 55 MB in each of 150 programs, more than a CI machine's disk
# has room for beside the other build. With every function and datum in a section of its own the
# linker keeps only what a program reaches, and it compresses the debug line tables it writes
# (the sanitizers' reports and gdb read them compressed).
option(VI_LEAN_LINK "Link only the code a program reaches and compress its debug sections" OFF)
if(VI_LEAN_LINK)
  add_compile_options(-ffunction-sections -fdata-sections)
  add_link_options(-Wl,--gc-sections -Wl,--compress-debug-sections=zlib)
endif()
