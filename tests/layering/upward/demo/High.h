#pragma once
// A higher layer may include a lower one.
#include "core/Low.h"
