/*
 * Checks that the two packaged models are read with the expected shapes, operators and unpacked
 * weights, and that damaged or unsupported input ends in a TfliteError. The damage tests alter a
 * packaged file in memory and pass it to refusal(), which turns the reader's exception into text.
 * The operator tests need no file: tinyModel() writes a one-operator model directly with
 * FlatBuffers, where just the operator code and the custom name vary.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <flatbuffers/flatbuffers.h>

#include <set>
#include <string>

#include "host/background/segmentation/tflite_model.h"

using velmarine::host::segmentation::TfliteError;
using velmarine::host::segmentation::TfliteModel;
using velmarine::host::segmentation::TfliteOp;

namespace {

QByteArray readModel(const char *name)
{
    QFile file(QStringLiteral(VELMARINE_MODELS_DIR "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// A one-operator model: input [1, 4, 4, 3] through the operator to an output
// of the same shape, written with the field ids of the TFLite schema.
QByteArray tinyModel(int code, const char *customCode = nullptr)
{
    flatbuffers::FlatBufferBuilder b;
    // A FlatBuffers vtable begins with two 16-bit sizes, so the slot of field 0 is at byte 4 and
    // each further id adds 2: field 3 is at 10.
    auto field = [](int id) { return flatbuffers::voffset_t(4 + 2 * id); };
    // Strings and vectors have to be finished before StartTable(), since FlatBuffers does not
    // allow building one object inside another.
    const auto custom = customCode ? b.CreateString(customCode) : flatbuffers::Offset<flatbuffers::String>();
    auto start = b.StartTable();
    // The narrow field stops at 127 and field 3 holds the full code: 19 is written as 19 in both,
    // 150 as 127 here and 150 there.
    b.AddElement<int8_t>(field(0), int8_t(std::min(code, 127)), 0);
    if (customCode)
        b.AddOffset(field(1), custom);
    b.AddElement<int32_t>(field(2), 1, 1);
    b.AddElement<int32_t>(field(3), code, 0);
    const flatbuffers::Offset<void> opcode(b.EndTable(start));

    std::vector<flatbuffers::Offset<void>> tensors;
    for (const char *name : {"input", "output"}) {
        const auto shape = b.CreateVector(std::vector<int32_t>{1, 4, 4, 3});
        const auto tensorName = b.CreateString(name);
        start = b.StartTable();
        b.AddOffset(field(0), shape);
        b.AddElement<uint32_t>(field(2), 0, 0);
        b.AddOffset(field(3), tensorName);
        tensors.emplace_back(b.EndTable(start));
    }
    const auto opInputs = b.CreateVector(std::vector<int32_t>{0});
    const auto opOutputs = b.CreateVector(std::vector<int32_t>{1});
    start = b.StartTable();
    b.AddElement<uint32_t>(field(0), 0, 0);
    b.AddOffset(field(1), opInputs);
    b.AddOffset(field(2), opOutputs);
    const flatbuffers::Offset<void> op(b.EndTable(start));

    const auto tensorVector = b.CreateVector(tensors);
    const auto graphInputs = b.CreateVector(std::vector<int32_t>{0});
    const auto graphOutputs = b.CreateVector(std::vector<int32_t>{1});
    const auto ops = b.CreateVector(std::vector<flatbuffers::Offset<void>>{op});
    start = b.StartTable();
    b.AddOffset(field(0), tensorVector);
    b.AddOffset(field(1), graphInputs);
    b.AddOffset(field(2), graphOutputs);
    b.AddOffset(field(3), ops);
    const flatbuffers::Offset<void> graph(b.EndTable(start));

    // Buffer 0, which both tensors name, stays empty because they carry no constant data.
    start = b.StartTable();
    const flatbuffers::Offset<void> emptyBuffer(b.EndTable(start));

    const auto codes = b.CreateVector(std::vector<flatbuffers::Offset<void>>{opcode});
    const auto graphs = b.CreateVector(std::vector<flatbuffers::Offset<void>>{graph});
    const auto buffers = b.CreateVector(std::vector<flatbuffers::Offset<void>>{emptyBuffer});
    start = b.StartTable();
    b.AddElement<uint32_t>(field(0), 3, 0);
    b.AddOffset(field(1), codes);
    b.AddOffset(field(2), graphs);
    b.AddOffset(field(4), buffers);
    const flatbuffers::Offset<void> root(b.EndTable(start));
    // Puts the root offset in bytes 0 to 3 and the identifier in bytes 4 to 7, where the
    // corruption test flips bits.
    b.Finish(root, "TFL3");
    return QByteArray(reinterpret_cast<const char *>(b.GetBufferPointer()), int(b.GetSize()));
}

// Gives the reader's message if it refuses the bytes and an empty string if it takes them. Another
// type of exception is not caught here and fails the test.
std::string refusal(const QByteArray &bytes)
{
    try {
        TfliteModel::read(bytes);
    } catch (const TfliteError &e) {
        return e.what();
    }
    return {};
}

}  // namespace

TEST(TfliteModel, ReadsBothPackagedModelsWithTheirWeightsFolded)
{
    struct Case
    {
        const char *file;
        std::vector<int> input;
    };
    for (const Case &c : {Case{"selfie_segmentation.tflite", {1, 256, 256, 3}},
                          Case{"selfie_segmentation_landscape.tflite", {1, 144, 256, 3}}}) {
        SCOPED_TRACE(c.file);
        const TfliteModel model = TfliteModel::read(readModel(c.file));
        EXPECT_EQ(model.tensors()[std::size_t(model.input())].shape, c.input);
        std::vector<int> output = c.input;
        // The mask keeps the input's height and width with a single channel: [1, 144, 256, 3]
        // becomes [1, 144, 256, 1].
        output[3] = 1;
        EXPECT_EQ(model.tensors()[std::size_t(model.output())].shape, output);
        // 246 operators, of which the 110 DEQUANTIZE steps are folded away.
        EXPECT_EQ(model.operators().size(), 136u);
        std::set<TfliteOp> seen;
        for (const auto &op : model.operators()) {
            seen.insert(op.op);
            if (op.op == TfliteOp::conv2d || op.op == TfliteOp::depthwiseConv2d
                || op.op == TfliteOp::transposeConvBias) {
                // Input 1 is the weights tensor for all three kinds. One float per element shows
                // that folding a DEQUANTIZE step left its result in the tensor the operator now
                // reads.
                const auto &weights = model.tensors()[std::size_t(op.inputs[1])];
                EXPECT_EQ(std::int64_t(weights.floats.size()), weights.elementCount());
            }
        }
        // The weights check passes silently if no operator has the kind it looks for; this rules
        // that out for transposeConvBias.
        EXPECT_TRUE(seen.count(TfliteOp::transposeConvBias));
        EXPECT_TRUE(seen.count(TfliteOp::hardSwish));
        EXPECT_TRUE(seen.count(TfliteOp::resizeBilinear));
    }
}

TEST(TfliteModel, RefusesTruncatedAndCorruptFiles)
{
    const QByteArray good = readModel("selfie_segmentation_landscape.tflite");
    auto flipped = [&](int byte, int bit) {
        QByteArray copy = good;
        copy[byte] = char(copy[byte] ^ (1 << bit));
        return copy;
    };
    const auto rootOffset = *reinterpret_cast<const std::uint32_t *>(good.constData());
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    // Flipping bit 6 of the last byte of a little-endian offset changes it by 0x40000000, far
    // beyond the file's size. Bit 0 of byte 4 turns the 'T' of the identifier into 'U'. Seven
    // bytes are one short of root offset plus identifier.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"seven bytes", good.left(7)},
        {"first half", good.left(good.size() / 2)},
        {"last byte missing", good.left(good.size() - 1)},
        {"root offset out of the file", flipped(3, 6)},
        {"file identifier", flipped(4, 0)},
        {"root table's vtable offset", flipped(int(rootOffset) + 3, 6)},
        {"not a model at all", QByteArray(4096, 'x')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(refusal(c.bytes).empty());
    }
}

TEST(TfliteModel, SingleBitFlipsAnywhereAreReadOrRefusedNeverMisread)
{
    // Flips in weight data go unnoticed (there is no checksum); everywhere
    // else the reader refuses. Either way it must not read out of bounds,
    // which the sanitizer builds check.
    const QByteArray good = readModel("selfie_segmentation.tflite");
    int refused = 0;
    // 487 leaves 3 when divided by 4, so successive flips land on bytes 0, 3, 2 and 1 of a 32-bit
    // word in turn.
    for (int byte = 0; byte < good.size(); byte += 487) {
        QByteArray copy = good;
        copy[byte] = char(copy[byte] ^ 0x80);
        if (!refusal(copy).empty())
            ++refused;
    }
    // At least one flip must have hit something the reader checks, or the loop has tried nothing
    // but weight data.
    EXPECT_GT(refused, 0);
}

TEST(TfliteModel, RefusesOperatorsItCannotMap)
{
    // The builder makes a model the reader takes when the operator is known.
    EXPECT_EQ(refusal(tinyModel(19)), "");  // RELU

    struct Case
    {
        int code;
        const char *custom;
        const char *expected;
    };
    // Code 150 would be reported as 127 if the reader looked at the narrow field alone. Code 32
    // marks a custom operator, known by its name, so the message gives the name instead of the
    // number.
    const Case cases[] = {
        {2, nullptr, "operator 0: unsupported operator code 2"},      // CONCATENATION
        {22, nullptr, "operator 0: unsupported operator code 22"},    // RESHAPE
        {150, nullptr, "operator 0: unsupported operator code 150"},  // above the narrow field
        {32, "MaxPoolingWithArgmax2D", "operator 0: unsupported custom operator \"MaxPoolingWithArgmax2D\""},
        {32, nullptr, "operator 0: unsupported custom operator \"\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(refusal(tinyModel(c.code, c.custom)), c.expected);
    }
}
