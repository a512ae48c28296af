/*
 * Builds one shared object on first use and returns it thereafter.
 */
#include "core/platform/platform_facilities.h"

PlatformFacilities &PlatformFacilities::instance()
{
    static PlatformFacilities facilities;
    return facilities;
}
