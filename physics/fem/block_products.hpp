#pragma once
// The dense products of the subspace iteration, on blocks of n vectors of q
// values stored row by row (n × q, row-major) and small q × q matrices stored
// column by column. They are most of a solve's arithmetic, so the library
// carries them three times: built for any x86-64, for AVX2 with FMA and for
// AVX-512, and block_products() hands out the widest copy that the processor
// runs. The interface holds plain arrays so that the builds share no template
// code.
#include <cstddef>
#include <vector>

namespace vibrel {

struct BlockProducts {
  // out (q × q) gets the lower triangle of aᵀ·a; its upper triangle is left
  // as it was.
  void (*gram_lower)(const double* a, std::ptrdiff_t n, std::ptrdiff_t q, double* out);
  // out (q × q) gets the lower triangle of aᵀ·b; its upper triangle is left as
  // it was.
  void (*cross_lower)(const double* a, const double* b, std::ptrdiff_t n, std::ptrdiff_t q,
                      double* out);
  // out (n × c) = a (n × q) · b (q × c, column-major with leading dimension
  // ldb). out must not overlap a or b.
  void (*right)(const double* a, std::ptrdiff_t n, std::ptrdiff_t q, const double* b,
                std::ptrdiff_t ldb, std::ptrdiff_t c, double* out);
  // a (n × q) ← a·D·L⁻ᵀ with D = diag(scale) and L the lower triangle of l
  // (q × q): the basis that a Cholesky factor L Lᵀ of Dᵀ aᵀ M a D makes
  // mass-orthonormal.
  void (*orthonormalise)(double* a, std::ptrdiff_t n, std::ptrdiff_t q, const double* scale,
                         const double* l);
  // The eigenpairs of the reduced pencil (kr, mr), mr = D⁻¹ L Lᵀ D⁻¹ given by
  // its equilibrated Cholesky factor L (lower triangle of l) and D = diag(scale):
  // values (q) receive the eigenvalues, the columns of vectors (q × q) the
  // eigenvectors y, with yᵀ mr y = 1. kr's lower triangle is read. False when
  // the eigensolver fails.
  bool (*reduced_pairs)(const double* kr, const double* scale, const double* l, std::ptrdiff_t q,
                        double* values, double* vectors);
};

// Every build that this processor runs, the portable one first; for tests.
std::vector<const BlockProducts*> runnable_block_products();

// The widest build that this processor runs.
const BlockProducts& block_products();

}  // namespace vibrel
