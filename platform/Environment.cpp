/*
 * Sets an environment variable through each platform's own call, overwriting any value already
 * there.
 */
#include "platform/Environment.h"

#include <cstdlib>

#ifdef _WIN32
void SetEnvironment(const char* name, const char* value)
{
    _putenv_s(name, value);
}
#else
void SetEnvironment(const char* name, const char* value)
{
    setenv(name, value, 1);
}
#endif
