/*
 * Gathers the measures, font sizes and error colour for the bug report content as compile-time
 * constants, declared inline so that every including source file shares one definition.
 */
#pragma once

#include <QColor>

namespace velmarine::accounts::bug_report_style {

inline constexpr int kContentWidth = 460;
inline constexpr int kMinLines = 4;
inline constexpr int kMaxLines = 8;
inline constexpr int kFieldGap = 12;
inline constexpr int kEmailHeight = 36;
inline constexpr int kLabelGap = 4;
inline constexpr double kLabelFont = 12.0;
inline constexpr double kFieldFont = 15.0;
inline constexpr double kNoteFont = 12.0;
inline constexpr double kErrorFont = 13.0;
inline constexpr int kErrorWeight = 700;
inline constexpr QColor kErrorRed{0xE5, 0x3E, 0x4D};  // FFE53E4D

}  // namespace velmarine::accounts::bug_report_style
