/*
 * Defines the coefficients that the inline Pt100Resistance reads.
 */
#include "psychro/psychro_formulas.h"

namespace hygrovant::psychro {

const double A = 3.9083 * 1e-3;
const double B = 5.775 * 1e-7;
// Affects the resistance only below 0 degC.
const double C = 4.183 * 1e-12;

}  // namespace hygrovant::psychro
