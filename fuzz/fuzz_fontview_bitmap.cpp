// The font viewer on a Windows bitmap font's bytes (.fnt, or .fon: an executable whose
// resources are .fnt fonts): opened, described and drawn at each of its sizes, every
// character of the code page, without harm.
#include "fontviewfuzz.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startGui();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::exerciseFont(data, size, true);
    return 0;
}
