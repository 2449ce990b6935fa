// A library below.
#pragma once
int Low();
