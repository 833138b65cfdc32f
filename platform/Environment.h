#pragma once
// The process environment, set before SDL starts (its drivers read it).
// Main thread only.

// Sets name to value for this process and the programs it starts.
void SetEnvironment(const char* name, const char* value);
