# The linker. A sanitizer build links some 140 test programs, each with the libraries it tests and
# their debug line tables; gold (part of binutils, like the default linker) links them in about
# half the time and memory of the default linker, and faster than lld does here. The ThreadSanitizer
# build keeps the default: its runtime faults (SIGBUS while starting) in a gold-linked program run
# under a file-size limit, as the export's full-disk test runs its child.
set(VI_LINKER "" CACHE STRING "Linker the compiler is told to use (-fuse-ld=), e.g. gold; empty: its default")
if(VI_LINKER)
  add_link_options(-fuse-ld=${VI_LINKER})
endif()
