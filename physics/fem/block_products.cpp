#include "physics/fem/block_products.hpp"

#define VIBREL_BLOCK_PRODUCTS_BUILD portable
#include "physics/fem/block_products_body.hpp"

namespace vibrel {

#if defined(VIBREL_WIDE_BLOCK_PRODUCTS)
namespace wide {
extern const BlockProducts kProducts;
}
#endif

const BlockProducts& portable_block_products() { return portable::kProducts; }

const BlockProducts* wide_block_products() {
#if defined(VIBREL_WIDE_BLOCK_PRODUCTS)
  return &wide::kProducts;
#else
  return nullptr;
#endif
}

const BlockProducts& block_products() {
#if defined(VIBREL_WIDE_BLOCK_PRODUCTS)
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return wide::kProducts;
#endif
  return portable::kProducts;
}

}  // namespace vibrel
