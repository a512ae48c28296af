/*
 * Holds the single registry, created on first use, and exposes its address under an unmangled C
 * name.
 */
#include "base/platform/platform_facilities.h"

PlatformFacilities &PlatformFacilities::instance()
{
    static PlatformFacilities facilities;
    return facilities;
}

extern "C" PlatformFacilities *sorvia_platform_facilities()
{
    return &PlatformFacilities::instance();
}
