#pragma once
// The fault the build must refuse: a lower layer reaching up.
#include "demo/High.h"
