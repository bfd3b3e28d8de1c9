# The file name extensions of the shell's C++ sources and headers: the layer check reads every file that
# has one, and the build runs the check again when any of them changes.
set(TOLVARIN_SOURCE_EXTENSIONS h hh hpp hxx inc ipp tcc cpp cc cxx)
