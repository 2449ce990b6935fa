// A library above, which links the one below.
#pragma once
#include "low/Low.h"
int High();
