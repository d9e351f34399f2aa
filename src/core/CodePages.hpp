#pragma once

#include <cstddef>

// The GL driver runs a great deal of code once: its shader compiler (LLVM)
// sets itself up when the first context is made and then builds the first
// programs. The kernel maps the code around each page touched as well, and
// every page mapped counts to the process's resident memory for the rest of
// the run. release() unmaps the program code the process holds, so only what
// runs again comes back: a code page is the page cache's own, and mapping it
// again on its next use is a minor fault, with no read from disk.
class CodePages {
public:
    // Unmaps the pages of every executable file mapping that holds only the
    // file's own pages; a mapping with a private copy of a page (relocated
    // text, a debugger's breakpoint) is left whole. Returns the bytes of
    // mappings released; 0 where the process's page map cannot be read.
    static std::size_t release();
};
