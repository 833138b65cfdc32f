/*
 * Storage for the per-frame values; all start at zero or false.
 */
#include "demo/SharedValues.h"

float DemoTime = 0.0f;
float BarTime = 0.0f;
float FrameTime = 0.0f;
float DemoRow = 0.0f;
bool QuitRequested = false;
