#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace velmarine::host::segmentation {

// A model file that cannot be used: truncated, corrupt, or with an operator
// or tensor layout the segmentation network does not handle.
class TfliteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The operators the person-segmentation models use. DEQUANTIZE never appears
// here: the reader folds its fp16 weights into fp32 constants.
enum class TfliteOp {
    conv2d,
    depthwiseConv2d,
    averagePool2d,
    mean,
    add,
    mul,
    relu,
    hardSwish,
    logistic,
    resizeBilinear,
    transposeConvBias,  // the custom "Convolution2DTransposeBias"
};

enum class TfliteActivation { none, relu, relu6 };

struct TfliteTensor
{
    QString name;
    std::vector<int> shape;  // NHWC for activations, OHWI for conv weights
    // Constant contents, widened to fp32 (fp16 weights) or kept as int32
    // (sizes, axes); both empty for an activation.
    std::vector<float> floats;
    std::vector<std::int32_t> ints;

    bool isConstant() const { return !floats.empty() || !ints.empty(); }
    std::int64_t elementCount() const;
};

struct TfliteOperator
{
    TfliteOp op = TfliteOp::add;
    std::vector<int> inputs;  // tensor indices; -1 for an optional input left out
    std::vector<int> outputs;
    TfliteActivation activation = TfliteActivation::none;
    bool samePadding = true;
    int strideW = 1;
    int strideH = 1;
    int dilationW = 1;
    int dilationH = 1;
    int depthMultiplier = 1;
    bool alignCorners = false;
    bool halfPixelCenters = false;
};

// One TFLite flatbuffer read into plain values, checked on the way: the
// buffer passes the flatbuffers Verifier, every index is in range, every
// constant's bytes match its shape, and every operator is one of TfliteOp.
// The models are read with field ids of the public TFLite schema, so no
// generated code is needed.
class TfliteModel
{
public:
    // Throws TfliteError with what is wrong.
    static TfliteModel read(const QByteArray &bytes);

    const std::vector<TfliteTensor> &tensors() const { return m_tensors; }
    const std::vector<TfliteOperator> &operators() const { return m_operators; }
    int input() const { return m_input; }
    int output() const { return m_output; }

private:
    std::vector<TfliteTensor> m_tensors;
    std::vector<TfliteOperator> m_operators;
    int m_input = -1;
    int m_output = -1;
};

}  // namespace velmarine::host::segmentation
