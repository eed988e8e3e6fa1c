/*
 * Builds both tables and returns them by value, so each caller owns its copy.
 */
#include "series/series_table.h"

namespace series {

SeriesTables load_series() {
  return constant_series();
}

}  // namespace series
