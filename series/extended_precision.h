// The x87 unit rounds every long double result to the width that the precision-control field of
// its control word names. Linux starts a program at 64 bits, the width the hardware Extended
// needs; other systems (FreeBSD on i386, for one) start at 53, which would give other digits.
#pragma once

namespace series {

// Where Extended is the x87 hardware type, sets the precision-control field to a 64-bit
// significand if it names another width, leaving the rounding mode and the exception masks as
// they are. Elsewhere (the software form, or no x87 unit) it does nothing. Call it before the
// first Extended operation.
void ensure_extended_precision() noexcept;

}  // namespace series
