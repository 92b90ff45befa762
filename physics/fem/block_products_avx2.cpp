// The AVX2 + FMA build of the block products (compiled with those
// instructions enabled; see block_products.hpp). Eigen's namespace is renamed
// here so that its template instances, compiled with wider instructions, never
// replace the portable ones elsewhere in the program.
#include "physics/fem/block_products.hpp"

#define Eigen vibrel_avx2_eigen
#define VIBREL_BLOCK_PRODUCTS_BUILD avx2
#include "physics/fem/block_products_body.hpp"
