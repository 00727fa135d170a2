/*
 * Turns the bytes of a TFLite flatbuffer into a TfliteModel that holds plain values and no
 * pointers into the input. TfliteModel::read() first runs the flatbuffers Verifier over the whole
 * buffer, because the table views below read straight from its bytes. It then copies the tensors
 * of the first subgraph, widening half floats, and after them translates the operators, which
 * refer to tensors by index. DEQUANTIZE operators are folded into constants on the way and leave
 * no entry in the operator list. A failed check ends in fail(), which throws, so a caller gets a
 * complete model or none.
 */
#include "host/background/segmentation/tflite_model.h"

#include <flatbuffers/flatbuffers.h>

#include <cstring>
#include <limits>
#include <optional>

namespace velmarine::host::segmentation {

namespace {

// Field offsets of the TFLite schema's tables: field id n sits at 4 + 2n.
constexpr flatbuffers::voffset_t field(int id)
{
    // Ids 0, 1 and 2 give 4, 6 and 8: a flatbuffers vtable starts with two 16-bit sizes, and one
    // 16-bit slot per field follows.
    return flatbuffers::voffset_t(4 + 2 * id);
}

template<typename T>
using Vec = flatbuffers::Vector<T>;
template<typename T>
using OffsetVec = flatbuffers::Vector<flatbuffers::Offset<T>>;

// The tables read here, as thin views with the Verify() the flatbuffers
// Verifier expects. Only the fields this reader uses are read; the others are
// checked as offsets, so a corrupt one is still refused.
struct OperatorCodeTable : flatbuffers::Table
{
    int deprecatedCode() const { return GetField<int8_t>(field(0), 0); }
    const flatbuffers::String *customCode() const { return GetPointer<const flatbuffers::String *>(field(1)); }
    // Reads as 0 when the file has only the narrow field, so the larger of the two is the
    // operator's code: for a convolution stored the old way, max(3, 0) = 3.
    int code() const { return GetField<int32_t>(field(3), 0); }
    bool Verify(flatbuffers::Verifier &v) const
    {
        // The order inside the chain matters, here and in the other Verify() methods: an accessor
        // such as customCode() follows the stored offset, so VerifyOffset() has to accept that
        // offset first. An absent field passes, as the accessor then gives null and the Verifier
        // accepts null.
        return VerifyTableStart(v) && VerifyField<int8_t>(v, field(0), 1) && VerifyOffset(v, field(1))
            && v.VerifyString(customCode()) && VerifyField<int32_t>(v, field(2), 4)
            && VerifyField<int32_t>(v, field(3), 4) && v.EndTable();
    }
};

struct TensorTable : flatbuffers::Table
{
    const Vec<int32_t> *shape() const { return GetPointer<const Vec<int32_t> *>(field(0)); }
    int type() const { return GetField<int8_t>(field(1), 0); }
    uint32_t buffer() const { return GetField<uint32_t>(field(2), 0); }
    const flatbuffers::String *name() const { return GetPointer<const flatbuffers::String *>(field(3)); }
    bool Verify(flatbuffers::Verifier &v) const
    {
        return VerifyTableStart(v) && VerifyOffset(v, field(0)) && v.VerifyVector(shape())
            && VerifyField<int8_t>(v, field(1), 1) && VerifyField<uint32_t>(v, field(2), 4) && VerifyOffset(v, field(3))
            && v.VerifyString(name()) && VerifyOffset(v, field(4)) && v.EndTable();
    }
};

// The scalar widths (1 or 4 bytes) of the options tables read here, by
// field id; other kinds are checked as tables only, as their fields are not read.
const char *optionWidths(int kind);

// Options tables share one shape here: scalar fields read by id.
struct OptionsTable : flatbuffers::Table
{
    template<typename T>
    T get(int id, T fallback) const
    {
        // T must have the width that optionWidths() lists for this id, and id must lie within that
        // string, since Verify() has bounds-checked just those bytes. A field left out of the file
        // gives the fallback.
        return GetField<T>(field(id), fallback);
    }
    bool Verify(flatbuffers::Verifier &v, int kind) const
    {
        if (!VerifyTableStart(v))
            return false;
        const char *widths = optionWidths(kind);
        // The position in the string is the field id and the terminating zero ends the loop. A
        // kind with an empty string therefore has only its table start checked.
        for (int id = 0; widths[id]; ++id) {
            // Signedness plays no part in the check, so '1' also covers the fields that are later
            // read as uint8_t.
            const bool ok = widths[id] == '1' ? VerifyField<int8_t>(v, field(id), 1)
                                              : VerifyField<int32_t>(v, field(id), 4);
            if (!ok)
                return false;
        }
        return v.EndTable();
    }
};

struct OperatorTable : flatbuffers::Table
{
    uint32_t opcodeIndex() const { return GetField<uint32_t>(field(0), 0); }
    const Vec<int32_t> *inputs() const { return GetPointer<const Vec<int32_t> *>(field(1)); }
    const Vec<int32_t> *outputs() const { return GetPointer<const Vec<int32_t> *>(field(2)); }
    int optionsType() const { return GetField<uint8_t>(field(3), 0); }
    const OptionsTable *options() const { return GetPointer<const OptionsTable *>(field(4)); }
    const Vec<uint8_t> *customOptions() const { return GetPointer<const Vec<uint8_t> *>(field(5)); }
    bool Verify(flatbuffers::Verifier &v) const
    {
        // The options kind in field 3 is verified before the options table in field 4, because
        // optionsType() selects the widths that table is checked against.
        return VerifyTableStart(v) && VerifyField<uint32_t>(v, field(0), 4) && VerifyOffset(v, field(1))
            && v.VerifyVector(inputs()) && VerifyOffset(v, field(2)) && v.VerifyVector(outputs())
            && VerifyField<uint8_t>(v, field(3), 1) && VerifyOffset(v, field(4))
            && (!options() || options()->Verify(v, optionsType())) && VerifyOffset(v, field(5))
            && v.VerifyVector(customOptions()) && v.EndTable();
    }
};

struct SubGraphTable : flatbuffers::Table
{
    const OffsetVec<TensorTable> *tensors() const { return GetPointer<const OffsetVec<TensorTable> *>(field(0)); }
    const Vec<int32_t> *inputs() const { return GetPointer<const Vec<int32_t> *>(field(1)); }
    const Vec<int32_t> *outputs() const { return GetPointer<const Vec<int32_t> *>(field(2)); }
    const OffsetVec<OperatorTable> *operators() const { return GetPointer<const OffsetVec<OperatorTable> *>(field(3)); }
    bool Verify(flatbuffers::Verifier &v) const
    {
        return VerifyTableStart(v) && VerifyOffset(v, field(0)) && v.VerifyVector(tensors())
            && v.VerifyVectorOfTables(tensors()) && VerifyOffset(v, field(1)) && v.VerifyVector(inputs())
            && VerifyOffset(v, field(2)) && v.VerifyVector(outputs()) && VerifyOffset(v, field(3))
            && v.VerifyVector(operators()) && v.VerifyVectorOfTables(operators()) && VerifyOffset(v, field(4))
            && v.EndTable();
    }
};

struct BufferTable : flatbuffers::Table
{
    const Vec<uint8_t> *data() const { return GetPointer<const Vec<uint8_t> *>(field(0)); }
    // read() accepts only 0 here, which means the contents are in data() itself.
    uint64_t offset() const { return GetField<uint64_t>(field(1), 0); }
    bool Verify(flatbuffers::Verifier &v) const
    {
        return VerifyTableStart(v) && VerifyOffset(v, field(0)) && v.VerifyVector(data())
            && VerifyField<uint64_t>(v, field(1), 8) && VerifyField<uint64_t>(v, field(2), 8) && v.EndTable();
    }
};

struct ModelTable : flatbuffers::Table
{
    const OffsetVec<OperatorCodeTable> *operatorCodes() const
    {
        return GetPointer<const OffsetVec<OperatorCodeTable> *>(field(1));
    }
    const OffsetVec<SubGraphTable> *subgraphs() const { return GetPointer<const OffsetVec<SubGraphTable> *>(field(2)); }
    const OffsetVec<BufferTable> *buffers() const { return GetPointer<const OffsetVec<BufferTable> *>(field(4)); }
    bool Verify(flatbuffers::Verifier &v) const
    {
        return VerifyTableStart(v) && VerifyField<uint32_t>(v, field(0), 4) && VerifyOffset(v, field(1))
            && v.VerifyVector(operatorCodes()) && v.VerifyVectorOfTables(operatorCodes()) && VerifyOffset(v, field(2))
            && v.VerifyVector(subgraphs()) && v.VerifyVectorOfTables(subgraphs()) && VerifyOffset(v, field(3))
            && VerifyOffset(v, field(4)) && v.VerifyVector(buffers()) && v.VerifyVectorOfTables(buffers())
            && v.EndTable();
    }
};

// Builtin operator codes and options kinds of the TFLite schema.
enum BuiltinCode {
    kAdd = 0,
    kAveragePool2d = 1,
    kConv2d = 3,
    kDepthwiseConv2d = 4,
    kDequantize = 6,
    kLogistic = 14,
    kMul = 18,
    kRelu = 19,
    kResizeBilinear = 23,
    kCustom = 32,
    kMean = 40,
    kHardSwish = 117,
};
enum OptionsKind {
    kConv2dOptions = 1,
    kDepthwiseConv2dOptions = 2,
    kPool2dOptions = 5,
    kAddOptions = 11,
    kResizeBilinearOptions = 15,
    kMulOptions = 21,
    kReducerOptions = 27,
};
enum TensorType { kFloat32 = 0, kFloat16 = 1, kInt32 = 2 };

// One character per field id, giving its width in bytes. For kConv2dOptions, "144144" makes fields
// 0 and 3 one byte (padding, activation) and fields 1, 2, 4 and 5 four bytes (strides, dilations).
// When read() starts to use another field, its width has to be listed here too, or it would be
// read unverified.
const char *optionWidths(int kind)
{
    switch (kind) {
    case kConv2dOptions:
        return "144144";
    case kDepthwiseConv2dOptions:
        return "1444144";
    case kPool2dOptions:
        return "144441";
    case kAddOptions:
        return "11";
    case kMulOptions:
    case kReducerOptions:
        return "1";
    case kResizeBilinearOptions:
        return "4411";
    default:
        return "";
    }
}
constexpr char kTransposeConvBias[] = "Convolution2DTransposeBias";
// Far above these models' largest tensor (256 x 256 x 16), far below overflow.
constexpr std::int64_t kMaxElements = std::int64_t(1) << 26;

// Being noreturn, it lets a function such as activationOf() end in a failing branch without a
// return value, and lets the checks in read() stand as plain guards.
[[noreturn]] void fail(const QString &what)
{
    throw TfliteError(what.toStdString());
}

// Widens an IEEE half to a float by moving its bits, which is exact since every half value has a
// float equivalent. The exponent bias grows from 15 to 127, hence the 112: 0x3c00 has exponent 15,
// which becomes 127 and gives 0x3f800000, or 1.0.
float halfToFloat(std::uint16_t h)
{
    const std::uint32_t sign = std::uint32_t(h & 0x8000u) << 16;
    std::uint32_t exponent = (h >> 10) & 0x1fu;
    std::uint32_t mantissa = h & 0x3ffu;
    std::uint32_t bits;
    // An all-ones exponent marks infinity or NaN and must become the all-ones exponent of a float;
    // adding 112 would turn it into an ordinary number. The mantissa is kept, so a NaN stays a
    // NaN.
    if (exponent == 0x1f) {
        bits = sign | 0x7f800000u | (mantissa << 13);
    } else if (exponent != 0) {
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    } else if (mantissa == 0) {
        // Zero keeps its sign. It also has to be taken out before the loop below, which would
        // never end on an empty mantissa.
        bits = sign;
    } else {
        // Subnormal: shift until the leading one is the implicit bit.
        exponent = 113;
        // 0x0001 needs ten shifts to reach 0x400, so the exponent falls from 113 to 103 and the
        // result is 2^(103-127) = 2^-24, the smallest half above zero.
        while (!(mantissa & 0x400u)) {
            mantissa <<= 1;
            --exponent;
        }
        bits = sign | (exponent << 23) | ((mantissa & 0x3ffu) << 13);
    }
    float out;
    std::memcpy(&out, &bits, sizeof out);
    return out;
}

// A code with no counterpart in TfliteActivation is refused, since dropping it would silently
// change the layer's output. opIndex is used only in the message.
TfliteActivation activationOf(int code, int opIndex)
{
    switch (code) {
    case 0:
        return TfliteActivation::none;
    case 1:
        return TfliteActivation::relu;
    case 3:
        return TfliteActivation::relu6;
    default:
        fail(QStringLiteral("operator %1: unsupported fused activation %2").arg(opIndex).arg(code));
    }
}

// 0 is same and 1 is valid. The custom transposed convolution numbers its padding differently and
// does not come through here.
bool paddingIsSame(int code, int opIndex)
{
    if (code != 0 && code != 1)
        fail(QStringLiteral("operator %1: unknown padding %2").arg(opIndex).arg(code));
    return code == 0;
}

// Copies a vector so that the result outlives the file's bytes. An absent vector gives an empty
// list, so callers need no null check of their own. It serves for shapes as well as index lists.
std::vector<int> indices(const Vec<int32_t> *list)
{
    std::vector<int> out;
    if (list)
        out.assign(list->begin(), list->end());
    return out;
}

}  // namespace

std::int64_t TfliteTensor::elementCount() const
{
    // Starting from 1 makes an empty shape count as one element, a scalar, which matches the count
    // that read() computes.
    std::int64_t count = 1;
    for (int dim : shape)
        count *= dim;
    return count;
}

TfliteModel TfliteModel::read(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    const auto size = std::size_t(bytes.size());
    // The root offset and the file identifier take four bytes each.
    if (size < 8)
        fail(QStringLiteral("file too short (%1 bytes)").arg(size));
    flatbuffers::Verifier verifier(data, size);
    // Checks the identifier and walks all tables reachable from the root. The accessors do no
    // bounds checks, so nothing may be read through them before this passes.
    if (!verifier.VerifyBuffer<ModelTable>("TFL3"))
        fail(QStringLiteral("not a valid TFLite flatbuffer (truncated or corrupt)"));

    const auto *model = flatbuffers::GetRoot<ModelTable>(data);
    // Verification allows absent fields, so the ones needed below are still tested for null.
    if (!model->subgraphs() || model->subgraphs()->size() == 0)
        fail(QStringLiteral("no subgraph"));
    const SubGraphTable *graph = model->subgraphs()->Get(0);
    const auto *tensors = graph->tensors();
    const auto *ops = graph->operators();
    const auto *codes = model->operatorCodes();
    const auto *buffers = model->buffers();
    if (!tensors || !ops || !codes || !buffers)
        fail(QStringLiteral("subgraph without tensors, operators, codes or buffers"));

    TfliteModel out;
    const int tensorCount = int(tensors->size());
    for (int t = 0; t < tensorCount; ++t) {
        const TensorTable *table = tensors->Get(t);
        TfliteTensor tensor;
        tensor.name = table->name() ? QString::fromUtf8(table->name()->c_str()) : QString();
        tensor.shape = indices(table->shape());
        std::int64_t count = 1;
        for (int dim : tensor.shape) {
            // Zero and negative dimensions are refused, including the -1 that stands for a size
            // not known in advance. So a shape that gets past this loop is fully fixed.
            if (dim <= 0 || dim > 65536)
                fail(QStringLiteral("tensor %1: bad dimension %2").arg(t).arg(dim));
            count *= dim;
            // Tested after each factor, not at the end, so the product cannot overflow: it is at
            // most 2^26 before a multiplication and the factor at most 2^16, which gives 2^42 at
            // most.
            if (count > kMaxElements)
                fail(QStringLiteral("tensor %1: too large").arg(t));
        }
        if (table->buffer() >= buffers->size())
            fail(QStringLiteral("tensor %1: buffer %2 out of range").arg(t).arg(table->buffer()));
        const BufferTable *buffer = buffers->Get(table->buffer());
        if (buffer->offset() != 0)
            fail(QStringLiteral("tensor %1: data outside the flatbuffer").arg(t));
        const Vec<uint8_t> *raw = buffer->data();
        // A tensor without data is an activation: both its vectors stay empty, so isConstant() is
        // false. Its element type is not looked at.
        if (raw && raw->size() > 0) {
            const int type = table->type();
            // Types other than fp16 get width 4 here, but only fp32 and int32 pass the next check.
            const std::size_t width = type == kFloat16 ? 2 : 4;
            if (type != kFloat32 && type != kFloat16 && type != kInt32)
                fail(QStringLiteral("tensor %1: unsupported constant type %2").arg(t).arg(type));
            // The exact match is what lets the copies below use raw->size() or count alike. A 1 x
            // 3 x 3 x 8 weight has 72 elements and must bring 144 bytes as fp16 or 288 as fp32.
            if (raw->size() != std::size_t(count) * width)
                fail(QStringLiteral("tensor %1: %2 bytes for %3 elements").arg(t).arg(raw->size()).arg(count));
            const uint8_t *bytesAt = raw->data();
            if (type == kInt32) {
                tensor.ints.resize(std::size_t(count));
                std::memcpy(tensor.ints.data(), bytesAt, raw->size());
            } else if (type == kFloat32) {
                tensor.floats.resize(std::size_t(count));
                std::memcpy(tensor.floats.data(), bytesAt, raw->size());
            } else {
                // Kept as fp16 until a DEQUANTIZE claims it; widened here once.
                tensor.floats.resize(std::size_t(count));
                for (std::int64_t i = 0; i < count; ++i) {
                    std::uint16_t h;
                    // Copied out through memcpy because the data is a plain byte vector, with no
                    // promise of 16-bit alignment.
                    std::memcpy(&h, bytesAt + 2 * i, 2);
                    tensor.floats[std::size_t(i)] = halfToFloat(h);
                }
            }
        }
        // One push per table, in file order, so the tensor indices in the operators are valid as
        // indices into m_tensors.
        out.m_tensors.push_back(std::move(tensor));
    }

    // Lets -1 through, the mark of an optional input left out. Where a tensor is required, the
    // caller has to refuse -1 itself, as needInputs() and the output check do.
    auto checkTensor = [&](int index, int opIndex) {
        if (index < -1 || index >= tensorCount)
            fail(QStringLiteral("operator %1: tensor %2 out of range").arg(opIndex).arg(index));
    };
    for (int o = 0; o < int(ops->size()); ++o) {
        const OperatorTable *table = ops->Get(o);
        if (table->opcodeIndex() >= codes->size())
            fail(QStringLiteral("operator %1: code %2 out of range").arg(o).arg(table->opcodeIndex()));
        const OperatorCodeTable *codeTable = codes->Get(table->opcodeIndex());
        // Codes above 127 live only in the wide field; the narrow one holds 127 then.
        const int code = std::max(codeTable->deprecatedCode(), codeTable->code());
        TfliteOperator op;
        op.inputs = indices(table->inputs());
        op.outputs = indices(table->outputs());
        for (int index : op.inputs)
            checkTensor(index, o);
        for (int index : op.outputs)
            checkTensor(index, o);
        // The code below relies on outputs[0] being a real index.
        if (op.outputs.size() != 1 || op.outputs[0] < 0)
            fail(QStringLiteral("operator %1: expected one output").arg(o));
        const OptionsTable *options = table->options();
        // Gives the options table, or null when the operator has none, in which case the defaults
        // of TfliteOperator stand. The kind must match because Verify() used the stored kind to
        // choose the widths: reading the table as another kind would reach unverified fields.
        auto optionsOf = [&](int kind) -> const OptionsTable * {
            if (options && table->optionsType() != kind)
                fail(QStringLiteral("operator %1: options of kind %2, expected %3")
                         .arg(o)
                         .arg(table->optionsType())
                         .arg(kind));
            return options;
        };
        // Covers the leading inputs only. A convolution asks for two, so its third input, the
        // bias, may be absent or -1.
        auto needInputs = [&](std::size_t count) {
            if (op.inputs.size() < count)
                fail(QStringLiteral("operator %1: %2 inputs, expected %3").arg(o).arg(op.inputs.size()).arg(count));
            for (std::size_t i = 0; i < count; ++i) {
                if (op.inputs[i] < 0)
                    fail(QStringLiteral("operator %1: input %2 missing").arg(o).arg(i));
            }
        };

        switch (code) {
        case kDequantize: {
            // fp16 weights: the output becomes the widened constant and the
            // operator disappears.
            needInputs(1);
            // These references stay valid because m_tensors no longer grows once the tensor loop
            // is done.
            TfliteTensor &source = out.m_tensors[std::size_t(op.inputs[0])];
            TfliteTensor &target = out.m_tensors[std::size_t(op.outputs[0])];
            // An activation or an int32 constant has no floats and is refused. Only the element
            // counts are compared, not the shapes.
            if (source.floats.empty() || source.elementCount() != target.elementCount())
                fail(QStringLiteral("operator %1: DEQUANTIZE of a non-constant tensor").arg(o));
            // Copied, not moved, so a second DEQUANTIZE of the same source still finds its data.
            target.floats = source.floats;
            // Goes on to the next operator, past both the stride check and the push_back.
            // Operators that take this output then see an ordinary constant.
            continue;
        }
        case kConv2d: {
            needInputs(2);
            op.op = TfliteOp::conv2d;
            if (const OptionsTable *opt = optionsOf(kConv2dOptions)) {
                op.samePadding = paddingIsSame(opt->get<int8_t>(0, 0), o);
                op.strideW = opt->get<int32_t>(1, 1);
                op.strideH = opt->get<int32_t>(2, 1);
                op.activation = activationOf(opt->get<int8_t>(3, 0), o);
                op.dilationW = opt->get<int32_t>(4, 1);
                op.dilationH = opt->get<int32_t>(5, 1);
            }
            break;
        }
        // Reads like conv2d, except that the depth multiplier sits in field 3 and moves the
        // activation to field 4 and the dilations to 5 and 6.
        case kDepthwiseConv2d: {
            needInputs(2);
            op.op = TfliteOp::depthwiseConv2d;
            if (const OptionsTable *opt = optionsOf(kDepthwiseConv2dOptions)) {
                op.samePadding = paddingIsSame(opt->get<int8_t>(0, 0), o);
                op.strideW = opt->get<int32_t>(1, 1);
                op.strideH = opt->get<int32_t>(2, 1);
                op.depthMultiplier = opt->get<int32_t>(3, 1);
                op.activation = activationOf(opt->get<int8_t>(4, 0), o);
                op.dilationW = opt->get<int32_t>(5, 1);
                op.dilationH = opt->get<int32_t>(6, 1);
            }
            break;
        }
        // Only the activation is carried over. Padding, strides and filter size are not, so
        // strideW and strideH keep their default of 1.
        case kAveragePool2d: {
            needInputs(1);
            op.op = TfliteOp::averagePool2d;
            if (const OptionsTable *opt = optionsOf(kPool2dOptions))
                op.activation = activationOf(opt->get<int8_t>(5, 0), o);
            break;
        }
        case kMean:
            needInputs(2);
            op.op = TfliteOp::mean;
            // Called for its check of the options kind; no reducer field is read.
            optionsOf(kReducerOptions);
            break;
        case kAdd:
            needInputs(2);
            op.op = TfliteOp::add;
            if (const OptionsTable *opt = optionsOf(kAddOptions))
                op.activation = activationOf(opt->get<int8_t>(0, 0), o);
            break;
        case kMul:
            needInputs(2);
            op.op = TfliteOp::mul;
            if (const OptionsTable *opt = optionsOf(kMulOptions))
                op.activation = activationOf(opt->get<int8_t>(0, 0), o);
            break;
        case kRelu:
            needInputs(1);
            op.op = TfliteOp::relu;
            break;
        case kHardSwish:
            needInputs(1);
            op.op = TfliteOp::hardSwish;
            break;
        case kLogistic:
            needInputs(1);
            op.op = TfliteOp::logistic;
            break;
        case kResizeBilinear:
            needInputs(2);
            op.op = TfliteOp::resizeBilinear;
            if (const OptionsTable *opt = optionsOf(kResizeBilinearOptions)) {
                // The two flags are fields 2 and 3 of this table, after two four-byte fields that
                // are not read.
                op.alignCorners = opt->get<uint8_t>(2, 0) != 0;
                op.halfPixelCenters = opt->get<uint8_t>(3, 0) != 0;
            }
            break;
        case kCustom: {
            // All custom operators share the code kCustom, so the name alone tells them apart. It
            // may be absent and is tested before the comparison.
            const flatbuffers::String *name = codeTable->customCode();
            if (!name || std::strcmp(name->c_str(), kTransposeConvBias) != 0)
                fail(QStringLiteral("operator %1: unsupported custom operator \"%2\"")
                         .arg(o)
                         .arg(name ? QString::fromUtf8(name->c_str()) : QString()));
            needInputs(3);
            op.op = TfliteOp::transposeConvBias;
            // Raw parameters: padding (1 same, 2 valid), stride width, stride height.
            const Vec<uint8_t> *raw = table->customOptions();
            // Three 32-bit values need 12 bytes; anything after them is ignored.
            if (!raw || raw->size() < 12)
                fail(QStringLiteral("operator %1: transposed convolution without parameters").arg(o));
            std::int32_t params[3];
            std::memcpy(params, raw->data(), sizeof params);
            if (params[0] != 1 && params[0] != 2)
                fail(QStringLiteral("operator %1: unknown padding %2").arg(o).arg(params[0]));
            op.samePadding = params[0] == 1;
            op.strideW = params[1];
            op.strideH = params[2];
            break;
        }
        default:
            fail(QStringLiteral("operator %1: unsupported operator code %2").arg(o).arg(code));
        }
        // Runs for all operators that are kept. Those without strides or dilations pass with their
        // defaults of 1.
        if (op.strideW < 1 || op.strideH < 1 || op.strideW > 16 || op.strideH > 16 || op.dilationW < 1
            || op.dilationH < 1 || op.dilationW > 16 || op.dilationH > 16)
            fail(QStringLiteral("operator %1: bad stride or dilation").arg(o));
        // File order is kept, and the DEQUANTIZE operators are absent, so a position in
        // m_operators can be lower than the operator number in an error message.
        out.m_operators.push_back(std::move(op));
    }

    const std::vector<int> inputs = indices(graph->inputs());
    const std::vector<int> outputs = indices(graph->outputs());
    // Comes before the two checks below, which read element 0 of each list.
    if (inputs.size() != 1 || outputs.size() != 1)
        fail(QStringLiteral("expected one input and one output"));
    // The -1 in place of an operator number marks the graph's own input and output in the message.
    // As checkTensor() accepts a tensor index of -1, the next test is needed too.
    checkTensor(inputs[0], -1);
    checkTensor(outputs[0], -1);
    if (inputs[0] < 0 || outputs[0] < 0)
        fail(QStringLiteral("missing input or output tensor"));
    out.m_input = inputs[0];
    out.m_output = outputs[0];
    return out;
}

}  // namespace velmarine::host::segmentation
