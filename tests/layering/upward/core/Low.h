#pragma once
// A lower layer's header.
