#include "PublicDocuments.h"

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
 #include <shlobj.h>
 #ifdef _MSC_VER
  #pragma comment(lib, "shell32.lib")
 #endif
#endif

namespace PublicDocuments
{
juce::File getFolder()
{
#if JUCE_WINDOWS
    // Asked for as it is, without creating it: a machine without one gets no preset root base.
    WCHAR path[MAX_PATH] {};

    if (SHGetSpecialFolderPathW (nullptr, path, CSIDL_COMMON_DOCUMENTS, FALSE))
        return juce::File (juce::String (path));

    return {};
#else
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
#endif
}
} // namespace PublicDocuments
