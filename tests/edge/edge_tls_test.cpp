// velmarine-edge serving HTTPS with a certificate and key given by flags.

#include "tests/edge/edge_process.h"
#include "tests/edge/http_client.h"

#include <QProcess>
#include <QSslSocket>

#include <gtest/gtest.h>

namespace velmarine::edge::test {
namespace {

// Makes a throwaway certificate with the openssl command, starts the service on it and sends one
// request over TLS and one in plain text to the same port.
TEST(EdgeTlsTest, ServesHttpsWithTheGivenCertificate)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "Qt has no TLS backend here";
    // Declared before the process object, so it is destroyed after it and the certificate files
    // outlast the server.
    QTemporaryDir dir;
    const QString cert = dir.filePath("cert.pem");
    const QString key = dir.filePath("key.pem");
    QProcess openssl;
    openssl.start("openssl",
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1",
                   "-subj", "/CN=127.0.0.1", "-keyout", key, "-out", cert});
    ASSERT_TRUE(openssl.waitForFinished(20000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();

    EdgeProcess::Options options;
    options.args = {"--tls-cert", cert, "--tls-key", key};
    EdgeProcess edge(options);
    ASSERT_TRUE(edge.started());

    QSslSocket socket;
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);  // self-signed test certificate
    socket.connectToHostEncrypted("127.0.0.1", edge.port());
    ASSERT_TRUE(socket.waitForEncrypted(10000)) << socket.errorString().toStdString();
    socket.write("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray reply;
    // The reply may arrive in pieces, so reading goes on until the closing brace of the JSON body,
    // or until five seconds pass with nothing new.
    while (!reply.endsWith('}') && socket.waitForReadyRead(5000))
        reply += socket.readAll();
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200")) << reply.toStdString();
    EXPECT_TRUE(reply.endsWith("{\"ok\":true}")) << reply.toStdString();

    // Status 0 means that nothing starting with an HTTP/1.1 status line came back.
    EXPECT_EQ(httpRequest(edge.port(), "GET", "/healthz").status, 0) << "no plain HTTP on the TLS port";
}

}  // namespace
}  // namespace velmarine::edge::test
