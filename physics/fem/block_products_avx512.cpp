// The AVX-512 build of the block products (compiled for x86-64-v4; see
// block_products.hpp), with Eigen's namespace renamed as in the AVX2 build.
#include "physics/fem/block_products.hpp"

#define Eigen vibrel_avx512_eigen
#define VIBREL_BLOCK_PRODUCTS_BUILD avx512
#include "physics/fem/block_products_body.hpp"
