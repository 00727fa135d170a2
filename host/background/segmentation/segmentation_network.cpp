/*
 * Builds an OpenCV dnn net from a parsed TFLite model and runs it on one image. The constructor
 * checks the input and output shapes, then walks the operators in order, adds one or two layers
 * for each and notes in `ports` which layer output holds a tensor, so that later operators can
 * connect to it. TFLite keeps channels last and OpenCV second, so weights and axes are translated
 * on the way. Layers::fastest puts our own layers in where they fit. run() relies on the input
 * size and output name the constructor stored.
 */
#include "host/background/segmentation/segmentation_network.h"

#include <map>
#include <utility>

#include "host/background/segmentation/add_layer.h"
#include "host/background/segmentation/channel_mean_layer.h"
#include "host/background/segmentation/channel_scale_layer.h"
#include "host/background/segmentation/denormals_flushed.h"
#include "host/background/segmentation/depthwise_conv_layer.h"
#include "host/background/segmentation/hard_swish_layer.h"
#include "host/background/segmentation/logistic_layer.h"
#include "host/background/segmentation/pointwise_conv_layer.h"
#include "host/background/segmentation/tflite_model.h"

namespace velmarine::host::segmentation {

namespace {

// Where a tensor of the model can be found in the net: a layer id and the index of one of its
// outputs. Layer 0 is OpenCV's own input layer.
struct Port
{
    int layer = 0;
    int output = 0;
};

[[noreturn]] void fail(int opIndex, const char *what)
{
    throw TfliteError("operator " + std::to_string(opIndex) + ": " + what);
}

// [O, KH, KW, I] (TFLite) to [O, I, KH, KW] (OpenCV convolution).
cv::Mat ohwiToOihw(const TfliteTensor &w)
{
    const int o = w.shape[0], kh = w.shape[1], kw = w.shape[2], in = w.shape[3];
    const int dims[] = {o, in, kh, kw};
    cv::Mat out(4, dims, CV_32F);
    auto *dst = out.ptr<float>();
    // Only the channel axis moves. For weights [2, 3, 3, 4], the value at a=1, y=2, x=0, c=3 is
    // read from ((1*3+2)*3+0)*4+3 = 63 and written to ((1*4+3)*3+2)*3+0 = 69.
    for (int a = 0; a < o; ++a)
        for (int y = 0; y < kh; ++y)
            for (int x = 0; x < kw; ++x)
                for (int c = 0; c < in; ++c)
                    dst[((a * in + c) * kh + y) * kw + x] = w.floats[std::size_t(((a * kh + y) * kw + x) * in + c)];
    return out;
}

// Depthwise [1, KH, KW, C] to [C, 1, KH, KW] (a grouped convolution).
cv::Mat depthwiseToOihw(const TfliteTensor &w)
{
    const int kh = w.shape[1], kw = w.shape[2], c = w.shape[3];
    const int dims[] = {c, 1, kh, kw};
    cv::Mat out(4, dims, CV_32F);
    auto *dst = out.ptr<float>();
    // Gathers each channel's filter into one run. With 5x5 filters and 16 channels, y=1, x=2, ch=3
    // moves from (1*5+2)*16+3 = 115 to (3*5+1)*5+2 = 82.
    for (int y = 0; y < kh; ++y)
        for (int x = 0; x < kw; ++x)
            for (int ch = 0; ch < c; ++ch)
                dst[(ch * kh + y) * kw + x] = w.floats[std::size_t((y * kw + x) * c + ch)];
    return out;
}

// Transposed convolution [O, KH, KW, I] to [I, O, KH, KW] (OpenCV deconvolution).
cv::Mat ohwiToIohw(const TfliteTensor &w)
{
    const int o = w.shape[0], kh = w.shape[1], kw = w.shape[2], in = w.shape[3];
    const int dims[] = {in, o, kh, kw};
    cv::Mat out(4, dims, CV_32F);
    auto *dst = out.ptr<float>();
    // Reads in the same order as ohwiToOihw, but the input channel becomes the outermost axis of
    // the result. The kernel is not flipped: y and x keep their places.
    for (int a = 0; a < o; ++a)
        for (int y = 0; y < kh; ++y)
            for (int x = 0; x < kw; ++x)
                for (int c = 0; c < in; ++c)
                    dst[((c * o + a) * kh + y) * kw + x] = w.floats[std::size_t(((a * kh + y) * kw + x) * in + c)];
    return out;
}

// The first Mat only wraps the vector's memory. The clone gives the layer its own copy, as the
// model need not outlive the network.
cv::Mat rowOf(const std::vector<float> &values)
{
    return cv::Mat(1, int(values.size()), CV_32F, const_cast<float *>(values.data())).clone();
}

}  // namespace

SegmentationNetwork::SegmentationNetwork(const TfliteModel &model, Layers layers)
{
    const auto &tensors = model.tensors();
    const TfliteTensor &input = tensors[std::size_t(model.input())];
    const TfliteTensor &output = tensors[std::size_t(model.output())];
    if (input.shape.size() != 4 || input.shape[0] != 1 || input.shape[3] != 3)
        throw TfliteError("the input is not one RGB image");
    if (output.shape.size() != 4 || output.shape[1] != input.shape[1] || output.shape[2] != input.shape[2]
        || output.shape[3] != 1)
        throw TfliteError("the output is not one mask of the input's size");
    // Shapes are [1, H, W, C] while cv::Size takes the width first: [1, 144, 256, 3] gives
    // 256x144.
    m_inputSize = cv::Size(input.shape[2], input.shape[1]);
    // Must come before the net creates any layer, since OpenCV looks the kType names up in its
    // factory. Repeated calls for further networks do nothing.
    if (layers == Layers::fastest) {
        AddLayer::registerType();
        ChannelMeanLayer::registerType();
        ChannelScaleLayer::registerType();
        DepthwiseConvLayer::registerType();
        HardSwishLayer::registerType();
        LogisticLayer::registerType();
        PointwiseConvLayer::registerType();
    }

    // Starts with the model's input alone and gains each operator's output as it is added.
    // Constant tensors never enter, so they are read through constant() instead of portOf().
    std::map<int, Port> ports;
    // forward() takes a layer's name, not its id, so names are kept to find the output's at the
    // end.
    std::map<int, std::string> layerNames;
    ports[model.input()] = Port{0, 0};
    m_net.setInputsNames({"input"});

    // Also enforces the order of the operators: one that reads a tensor made only later in the
    // list fails here instead of leaving an input unconnected.
    auto portOf = [&](int tensor, int opIndex) {
        const auto found = ports.find(tensor);
        if (found == ports.end())
            fail(opIndex, "reads a tensor no earlier operator made");
        return found->second;
    };
    // TFLite marks an omitted optional input with -1, hence the test before indexing. A tensor
    // computed at run time has no stored floats and fails as well.
    auto constant = [&](int tensor, int opIndex) -> const TfliteTensor & {
        if (tensor < 0 || tensors[std::size_t(tensor)].floats.empty())
            fail(opIndex, "expects a constant weight");
        return tensors[std::size_t(tensor)];
    };
    // Input i of the new layer is fed from from[i], so the order of `from` matters where the
    // operands differ in role. Returned is output 0, the only one used of any layer added here.
    auto add = [&](cv::dnn::LayerParams params, const std::vector<Port> &from) {
        const int id = m_net.addLayer(params.name, params.type, params);
        layerNames[id] = params.name;
        for (std::size_t i = 0; i < from.size(); ++i)
            m_net.connect(from[i].layer, from[i].output, id, int(i));
        return Port{id, 0};
    };
    // Without an activation no layer is added and the port comes back unchanged. Otherwise the
    // activation is a layer of its own, which OpenCV may fuse into the one before it.
    auto activation = [&](const std::string &name, TfliteActivation kind, Port from) {
        cv::dnn::LayerParams params;
        params.name = name;
        switch (kind) {
        case TfliteActivation::none:
            return from;
        case TfliteActivation::relu:
            params.type = "ReLU";
            break;
        case TfliteActivation::relu6:
            params.type = "ReLU6";
            params.set("min_value", 0.0f);
            params.set("max_value", 6.0f);
            break;
        }
        return add(params, {from});
    };

    const auto &ops = model.operators();
    for (int o = 0; o < int(ops.size()); ++o) {
        const TfliteOperator &op = ops[std::size_t(o)];
        const TfliteTensor &out = tensors[std::size_t(op.outputs[0])];
        cv::dnn::LayerParams params;
        params.name = "op" + std::to_string(o);
        std::vector<Port> from{portOf(op.inputs[0], o)};
        auto setWindow = [&](int kh, int kw) {
            params.set("kernel_h", kh);
            params.set("kernel_w", kw);
            params.set("stride_h", op.strideH);
            params.set("stride_w", op.strideW);
            params.set("dilation_h", op.dilationH);
            params.set("dilation_w", op.dilationW);
            params.set("pad_mode", op.samePadding ? "SAME" : "VALID");
        };
        // Called after the weights are pushed, as the layers expect them in blobs[0] and the bias
        // in blobs[1]. A missing or negative input index means no bias, and then no blob is added.
        auto setBias = [&](int index, int channels) {
            const bool hasBias = op.inputs.size() > std::size_t(index) && op.inputs[std::size_t(index)] >= 0;
            params.set("bias_term", hasBias);
            if (hasBias) {
                const TfliteTensor &bias = constant(op.inputs[std::size_t(index)], o);
                if (bias.elementCount() != channels)
                    fail(o, "bias does not match the output channels");
                params.blobs.push_back(rowOf(bias.floats));
            }
        };
        switch (op.op) {
        case TfliteOp::conv2d:
        case TfliteOp::depthwiseConv2d: {
            const TfliteTensor &w = constant(op.inputs[1], o);
            if (w.shape.size() != 4)
                fail(o, "weights are not 4-D");
            const bool depthwise = op.op == TfliteOp::depthwiseConv2d;
            // Depthwise weights are [1, KH, KW, C] and ordinary ones [O, KH, KW, I], so the output
            // channels are last in one and first in the other.
            const int channels = w.shape[depthwise ? 3 : 0];
            if (depthwise && (w.shape[0] != 1 || op.depthMultiplier != 1))
                fail(o, "depth multiplier other than 1");
            // Our own convolutions have no dilation, so a dilated one goes to OpenCV's.
            const bool fastest = layers == Layers::fastest && op.dilationH == 1 && op.dilationW == 1;
            // OpenCV has a fast path of its own for 3x3 depthwise filters only.
            const bool ownDepthwise = fastest && depthwise && w.shape[1] == w.shape[2] && w.shape[1] != 3;
            const bool ownPointwise = fastest && !depthwise && w.shape[1] == 1 && w.shape[2] == 1 && op.strideH == 1
                && op.strideW == 1;
            params.type = ownDepthwise ? DepthwiseConvLayer::kType
                : ownPointwise         ? PointwiseConvLayer::kType
                                       : "Convolution";
            setWindow(w.shape[1], w.shape[2]);
            params.set("num_output", channels);
            // One group per channel makes each filter see its own channel only: weights [1, 5, 5,
            // 72] become a blob [72, 1, 5, 5] with 72 outputs in 72 groups.
            params.set("group", depthwise ? channels : 1);
            params.blobs.push_back(depthwise ? depthwiseToOihw(w) : ohwiToOihw(w));
            setBias(2, channels);
            // The tensor is mapped to the activation's port where there is one, so its readers get
            // the activated values and not the bare convolution's.
            ports[op.outputs[0]] = activation(params.name + "_act", op.activation, add(params, from));
            // Skips the shared add() after the switch, which would add this operator a second
            // time.
            continue;
        }
        case TfliteOp::transposeConvBias: {
            const TfliteTensor &w = constant(op.inputs[1], o);
            if (w.shape.size() != 4)
                fail(o, "weights are not 4-D");
            // With the kernel as large as the stride, SAME needs no padding.
            if (op.samePadding && (w.shape[1] != op.strideH || w.shape[2] != op.strideW))
                fail(o, "transposed convolution with SAME padding and a kernel unlike its stride");
            params.type = "Deconvolution";
            params.set("kernel_h", w.shape[1]);
            params.set("kernel_w", w.shape[2]);
            params.set("stride_h", op.strideH);
            params.set("stride_w", op.strideW);
            // The output is (in - 1) * stride + kernel long: 128 with stride and kernel 2 gives
            // 127 * 2 + 2 = 256, exactly twice the input.
            params.set("pad_h", 0);
            params.set("pad_w", 0);
            params.set("num_output", w.shape[0]);
            params.blobs.push_back(ohwiToIohw(w));
            setBias(2, w.shape[0]);
            ports[op.outputs[0]] = add(params, from);
            continue;
        }
        case TfliteOp::averagePool2d:
        // An output with as many elements as channels has a single value per channel: [1, 1, 1,
        // 16] and [1, 16] both pass, [1, 2, 2, 16] with its 64 elements does not.
        case TfliteOp::mean: {
            // Only the global form (squeeze-and-excite) is used by these models.
            if (out.shape.size() < 2 || out.elementCount() != out.shape.back())
                fail(o, "pooling that is not global");
            if (op.op == TfliteOp::mean) {
                const TfliteTensor &axes = tensors[std::size_t(op.inputs[1])];
                if (axes.ints != std::vector<std::int32_t>{1, 2})
                    fail(o, "MEAN over axes other than height and width");
            }
            params.type = layers == Layers::fastest ? ChannelMeanLayer::kType : "Pooling";
            params.set("pool", "ave");
            params.set("global_pooling", true);
            ports[op.outputs[0]] = activation(params.name + "_act", op.activation, add(params, from));
            continue;
        }
        case TfliteOp::add:
        case TfliteOp::mul: {
            const int a = op.inputs[0], b = op.inputs[1];
            // A constant has no port to connect, so both operands must come from the input or from
            // earlier operators.
            if (tensors[std::size_t(a)].isConstant() || tensors[std::size_t(b)].isConstant())
                fail(o, "constant operand of ADD or MUL");
            const auto &sa = tensors[std::size_t(a)].shape;
            const auto &sb = tensors[std::size_t(b)].shape;
            if (sa == sb && op.op == TfliteOp::add && layers == Layers::fastest) {
                params.type = AddLayer::kType;
                from.push_back(portOf(b, o));
            } else if (sa == sb) {
                params.type = "Eltwise";
                params.set("operation", op.op == TfliteOp::add ? "sum" : "prod");
                from.push_back(portOf(b, o));
            } else if (op.op == TfliteOp::mul && sa.size() == 4 && sb.size() == 4 && sa[3] == sb[3]
                       && (sb[1] == 1 && sb[2] == 1)) {
                // Per-channel weights [1, 1, 1, C] on [1, H, W, C].
                params.type = layers == Layers::fastest ? ChannelScaleLayer::kType : "Scale";
                // Axis 1 is the channel axis in the net's [N, C, H, W] order. The factors come
                // from the second input and not from a blob, so that input must be the [1, C, 1,
                // 1] one.
                params.set("axis", 1);
                params.set("bias_term", false);
                from.push_back(portOf(b, o));
            } else if (op.op == TfliteOp::mul && sa.size() == 4 && sb.size() == 4 && sa[3] == sb[3]
                       && (sa[1] == 1 && sa[2] == 1)) {
                params.type = layers == Layers::fastest ? ChannelScaleLayer::kType : "Scale";
                params.set("axis", 1);
                params.set("bias_term", false);
                // Here the first operand holds the per-channel factors. Multiplication commutes,
                // so the two are swapped to put the full map first, as the layer needs it.
                from = {portOf(b, o), portOf(a, o)};
            } else {
                fail(o, "broadcast other than per channel");
            }
            ports[op.outputs[0]] = activation(params.name + "_act", op.activation, add(params, from));
            continue;
        }
        case TfliteOp::relu:
            params.type = "ReLU";
            break;
        case TfliteOp::hardSwish:
            params.type = layers == Layers::fastest ? HardSwishLayer::kType : "HardSwish";
            break;
        case TfliteOp::logistic:
            params.type = layers == Layers::fastest ? LogisticLayer::kType : "Sigmoid";
            break;
        case TfliteOp::resizeBilinear: {
            // The size tensor holds the height first, then the width.
            const TfliteTensor &size = tensors[std::size_t(op.inputs[1])];
            if (size.ints.size() != 2)
                fail(o, "resize without a constant size");
            params.type = "Resize";
            params.set("interpolation", "bilinear");
            params.set("height", size.ints[0]);
            params.set("width", size.ints[1]);
            params.set("align_corners", op.alignCorners);
            params.set("half_pixel_centers", op.halfPixelCenters);
            break;
        }
        }
        // Reached only by the cases that break: those with one input from the net and no fused
        // activation to add.
        ports[op.outputs[0]] = add(params, from);
    }

    // -1 because this lookup belongs to no operator. It fails if no operator made the model's
    // output.
    const Port last = portOf(model.output(), -1);
    // The input layer has no entry in layerNames, so at() below would throw std::out_of_range for
    // it.
    if (last.layer == 0)
        throw TfliteError("the output is the input");
    m_outputName = layerNames.at(last.layer);
    m_net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    m_net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
}

cv::Mat SegmentationNetwork::run(const cv::Mat &rgb)
{
    CV_Assert(rgb.type() == CV_32FC3 && rgb.size() == m_inputSize);
    // Held in a named variable so that it lasts until the function returns and covers forward();
    // an unnamed temporary would end on this line.
    const DenormalsFlushed flushed;
    // With its default arguments blobFromImage neither scales nor swaps channels; it only reorders
    // H x W x 3 to [1, 3, H, W]. The range and the RGB order are the caller's to provide.
    m_net.setInput(cv::dnn::blobFromImage(rgb));
    // The blob refers to memory the net writes again on its next forward(), so the returned mask
    // is a clone.
    const cv::Mat blob = m_net.forward(m_outputName);
    // [1, 1, H, W] to H x W.
    return cv::Mat(m_inputSize.height, m_inputSize.width, CV_32F, const_cast<float *>(blob.ptr<float>())).clone();
}

}  // namespace velmarine::host::segmentation
