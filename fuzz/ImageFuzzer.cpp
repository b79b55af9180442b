#include "FuzzSupport.h"

#include "ads/ImageDecoder.h"
#include "ads/WebRequestHelper.h"

// Any bytes the advertisement service sends as a picture. The sizes are checked before decoding,
// so nothing may ever allocate more than the decoding budget: scripts/fuzz.sh runs this target
// with the fuzzer's allocation cap, which ends the run at the first larger allocation. A picture
// that comes out must be within the limit.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto image = ImageDecoder::decode (data, size, WebRequestHelper::maxImageSide);

    if (image.isValid())
        Fuzz::require (image.getWidth() <= WebRequestHelper::maxImageSide && image.getHeight() <= WebRequestHelper::maxImageSide,
                       "a decoded picture is larger than the limit");

    return 0;
}
