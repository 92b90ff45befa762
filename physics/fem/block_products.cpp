/*
 * Compiles the portable kernels into namespace portable and declares the wider builds' tables,
 * which other sources define. Both lookups ask the processor at run time which builds it can run.
 */
#include "physics/fem/block_products.hpp"

#define VIBREL_BLOCK_PRODUCTS_BUILD portable
#include "physics/fem/block_products_body.hpp"

namespace vibrel {

#if defined(VIBREL_WIDE_BLOCK_PRODUCTS)
namespace avx2 {
extern const BlockProducts kProducts;
}
namespace avx512 {
extern const BlockProducts kProducts;
}
#endif

std::vector<const BlockProducts*> runnable_block_products() {
  std::vector<const BlockProducts*> out{&portable::kProducts};
#if defined(VIBREL_WIDE_BLOCK_PRODUCTS)
  // Listed from narrow to wide, after the portable build.
  if (__builtin_cpu_supports("x86-64-v3")) out.push_back(&avx2::kProducts);
  if (__builtin_cpu_supports("x86-64-v4")) out.push_back(&avx512::kProducts);
#endif
  return out;
}

const BlockProducts& block_products() {
#if defined(VIBREL_WIDE_BLOCK_PRODUCTS)
  // The widest level is checked first, so an x86-64-v4 processor gets the AVX-512 build.
  if (__builtin_cpu_supports("x86-64-v4")) return avx512::kProducts;
  if (__builtin_cpu_supports("x86-64-v3")) return avx2::kProducts;
#endif
  return portable::kProducts;
}

}  // namespace vibrel
