#pragma once

// The engine benchmark's processBlock calls so far in this process, every run counted (the library's
// own estimating runs too): what callgrind's total for processBlock is divided by.
long long getEngineProcessBlockCalls();
