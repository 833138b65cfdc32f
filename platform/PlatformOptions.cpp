/*
 * Holds the one process-wide options instance, created at first use.
 */
#include "platform/PlatformOptions.h"

TPlatformOptions& PlatformOptions()
{
    static TPlatformOptions options;
    return options;
}
