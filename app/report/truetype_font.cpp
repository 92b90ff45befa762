/*
 * Loads a TrueType font from memory with FreeType, caches each glyph's advance and the metrics a
 * PDF font descriptor needs in thousandths of the em, and cuts fonts down with HarfBuzz's
 * subsetter. load copies the bytes into a heap-held Face that keeps the FreeType library and face
 * alive. The accessors read only the cached data. subset builds a new HarfBuzz face over the same
 * bytes on each call and returns the subset font's bytes, or an empty string when HarfBuzz fails.
 */
#include "app/report/truetype_font.hpp"

#include <cmath>

#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <hb-subset.h>
#include <hb.h>

namespace vibrel {

// Kept on the heap behind a unique_ptr, so moving a TrueTypeFont never moves the byte buffer whose
// address FreeType holds.
struct TrueTypeFont::Face {
  std::string bytes;  // FreeType reads the face from here for its lifetime
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<double> advances;  // per glyph, thousandths of the em
  FontMetrics metrics;

  // The face is released before the library that made it. Either may still be null when load
  // failed part way.
  ~Face() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {

// Rounds to the nearest thousandth of the em; for example, 1638 units at 2048 per em gives 799.8,
// which rounds to 800.
int per_mille(long font_units, FT_UShort units_per_em) {
  return static_cast<int>(std::lround(1000.0 * static_cast<double>(font_units) / units_per_em));
}

// Each specialization maps one HarfBuzz type to its destroy function, so HbPtr releases it on
// every return path of subset.
template <class T>
struct HbDeleter;
template <>
struct HbDeleter<hb_blob_t> {
  void operator()(hb_blob_t* p) const { hb_blob_destroy(p); }
};
template <>
struct HbDeleter<hb_face_t> {
  void operator()(hb_face_t* p) const { hb_face_destroy(p); }
};
template <>
struct HbDeleter<hb_subset_input_t> {
  void operator()(hb_subset_input_t* p) const { hb_subset_input_destroy(p); }
};
template <class T>
using HbPtr = std::unique_ptr<T, HbDeleter<T>>;

}  // namespace

TrueTypeFont::TrueTypeFont(std::unique_ptr<Face> face) : face_(std::move(face)) {}
TrueTypeFont::~TrueTypeFont() = default;
TrueTypeFont::TrueTypeFont(TrueTypeFont&&) noexcept = default;
TrueTypeFont& TrueTypeFont::operator=(TrueTypeFont&&) noexcept = default;

Result<TrueTypeFont> TrueTypeFont::load(std::string_view ttf) {
  auto f = std::make_unique<Face>();
  // FreeType reads a memory face from this buffer without copying it, so the bytes are placed in
  // Face before the face is created.
  f->bytes.assign(ttf);
  if (FT_Error error = FT_Init_FreeType(&f->library)) {
    return Result<TrueTypeFont>::failure(fmt::format("FreeType ne démarre pas (erreur {})", error));
  }
  const auto* data = reinterpret_cast<const FT_Byte*>(f->bytes.data());
  if (FT_Error error = FT_New_Memory_Face(f->library, data, static_cast<FT_Long>(f->bytes.size()), 0, &f->face)) {
    return Result<TrueTypeFont>::failure(fmt::format("police illisible (erreur FreeType {})", error));
  }
  FT_ULong glyf_length = 0;
  // With a null buffer, FT_Load_Sfnt_Table only reports the table length. A font without a glyf
  // table, such as one with CFF outlines, or a non-SFNT font is refused.
  const bool outlines = FT_IS_SFNT(f->face) && FT_Load_Sfnt_Table(f->face, TTAG_glyf, 0, nullptr, &glyf_length) == 0;
  // A zero em size would divide by zero in the conversions below.
  if (!outlines || f->face->units_per_EM == 0) {
    return Result<TrueTypeFont>::failure("police sans contours TrueType");
  }
  const FT_UShort em = f->face->units_per_EM;
  f->advances.resize(static_cast<std::size_t>(f->face->num_glyphs));
  for (std::size_t g = 0; g < f->advances.size(); ++g) {
    FT_Fixed advance = 0;
    // FT_LOAD_NO_SCALE gives the advance in font units; an advance of 1229 at 2048 per em becomes
    // 600.1. An error leaves the advance at 0.
    FT_Get_Advance(f->face, static_cast<FT_UInt>(g), FT_LOAD_NO_SCALE, &advance);
    f->advances[g] = 1000.0 * static_cast<double>(advance) / em;
  }
  FontMetrics& m = f->metrics;
  const char* name = FT_Get_Postscript_Name(f->face);
  m.postscript_name = name ? name : "Police";
  // It becomes a PDF name: printable ASCII without delimiters.
  for (char& ch : m.postscript_name) {
    // On a signed char, bytes of 0x80 and above are negative and fall under the first test, so
    // every non-ASCII byte also becomes '-'.
    if (ch <= ' ' || ch > '~' || std::string_view("()<>[]{}/%#").find(ch) != std::string_view::npos) ch = '-';
  }
  const FT_BBox& box = f->face->bbox;
  m.bbox = {per_mille(box.xMin, em), per_mille(box.yMin, em), per_mille(box.xMax, em), per_mille(box.yMax, em)};
  m.ascent = per_mille(f->face->ascender, em);
  m.descent = per_mille(f->face->descender, em);
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f->face, FT_SFNT_OS2));
  // sCapHeight exists only from OS/2 table version 2, so older tables fall back to the ascent.
  m.cap_height = os2 && os2->version >= 2 ? per_mille(os2->sCapHeight, em) : m.ascent;
  const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(f->face, FT_SFNT_POST));
  // italicAngle is a 16.16 fixed-point value; -786432 divided by 65536 gives -12 degrees.
  m.italic_angle = post ? static_cast<double>(post->italicAngle) / 65536.0 : 0.0;
  m.fixed_pitch = FT_IS_FIXED_WIDTH(f->face);
  return TrueTypeFont(std::move(f));
}

std::uint32_t TrueTypeFont::glyph_index(char32_t c) const { return FT_Get_Char_Index(face_->face, c); }

double TrueTypeFont::advance(std::uint32_t glyph) const {
  // A glyph index beyond the font's glyph count has an advance of 0 rather than reading out of
  // range.
  return glyph < face_->advances.size() ? face_->advances[glyph] : 0.0;
}

const FontMetrics& TrueTypeFont::metrics() const { return face_->metrics; }

const std::string& TrueTypeFont::bytes() const { return face_->bytes; }

std::string TrueTypeFont::subset(const std::set<std::uint32_t>& glyphs) const {
  // A read-only blob over the face's own bytes with no destroy callback: nothing is copied, and
  // Face keeps the bytes alive beyond this call.
  HbPtr<hb_blob_t> blob(hb_blob_create(face_->bytes.data(), static_cast<unsigned>(face_->bytes.size()),
                                       HB_MEMORY_MODE_READONLY, nullptr, nullptr));
  HbPtr<hb_face_t> face(hb_face_create(blob.get(), 0));
  // The create_or_fail variant returns null on allocation failure instead of an inert object,
  // which is checked next.
  HbPtr<hb_subset_input_t> input(hb_subset_input_create_or_fail());
  if (!input) return {};
  hb_set_t* keep = hb_subset_input_glyph_set(input.get());
  for (std::uint32_t g : glyphs) hb_set_add(keep, g);
  // Glyph indices stay as drawn (text is written as glyph indices); a PDF
  // reader needs neither hinting nor the layout tables.
  hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
  // Layout, justification, math, kerning, signature, style and grid-fitting tables are dropped,
  // because the PDF draws glyphs by index.
  hb_set_t* drop = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const char* tag : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern", "DSIG", "STAT", "gasp"}) {
    hb_set_add(drop, hb_tag_from_string(tag, 4));
  }
  HbPtr<hb_face_t> cut(hb_subset_or_fail(face.get(), input.get()));
  if (!cut) return {};
  HbPtr<hb_blob_t> out(hb_face_reference_blob(cut.get()));
  unsigned length = 0;
  const char* data = hb_blob_get_data(out.get(), &length);
  // An empty blob gives an empty string, which the caller receives the same way as a subsetter
  // failure.
  return length ? std::string(data, length) : std::string();
}

}  // namespace vibrel
