#include "online/HTTPUtils.h"
#include "online/ServerAddress.h"
#include "online/TLoginComponent.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace korvalo;

TEST(HTTPUtilsTest, parseURLSplitsAndDecodesAnAddress) {
    URLParts p;
    ASSERT_TRUE(
        ParseURL(QStringLiteral("https://me:pa%40ss@host.example:8443/a%20b/c.gif?x=1#f"), p));
    EXPECT_EQ(p.Protocol, u"https");
    EXPECT_EQ(p.HostName, u"host.example");
    EXPECT_EQ(p.UserName, u"me");
    EXPECT_EQ(p.Password, u"pa@ss");
    EXPECT_EQ(p.URLPath, u"/a b/c.gif");
    EXPECT_EQ(p.ExtraInfo, u"?x=1#f");
    EXPECT_EQ(p.Port, 8443);

    ASSERT_TRUE(ParseURL(QStringLiteral("host.example/2/ad/"), p));
    EXPECT_EQ(p.Protocol, u"http");
    EXPECT_EQ(p.Port, 80);
    EXPECT_EQ(p.URLPath, u"/2/ad/");
    EXPECT_TRUE(p.UserName.isEmpty());
    ASSERT_TRUE(ParseURL(QStringLiteral("https://host.example"), p));
    EXPECT_EQ(p.Port, 443);
}

TEST(HTTPUtilsTest, parseURLRefusesPartsLongerThanTheirBuffersAndKeepsTheOutputs) {
    const QString host256(256, u'h');
    QString protocol, host, path, user, password, extra;
    uint16_t port = 0;
    EXPECT_TRUE(
        ParseURL(QStringLiteral("http://") + host256 + QStringLiteral("/p?") + QString(2047, u'q'),
                 protocol, host, path, user, password, extra, port));
    EXPECT_EQ(host, host256);
    EXPECT_EQ(extra.size(), 2048);

    host = QStringLiteral("kept");
    EXPECT_FALSE(ParseURL(QStringLiteral("http://") + host256 + QStringLiteral("h/"), protocol,
                          host, path, user, password, extra, port));
    EXPECT_FALSE(ParseURL(QStringLiteral("http://h/") + QString(2048, u'p'), protocol, host, path,
                          user, password, extra, port));
    EXPECT_FALSE(ParseURL(QStringLiteral("http://h/?") + QString(2048, u'q'), protocol, host, path,
                          user, password, extra, port));
    EXPECT_FALSE(ParseURL(QStringLiteral("http://") + QString(129, u'u') + QStringLiteral("@h/"),
                          protocol, host, path, user, password, extra, port));
    EXPECT_EQ(host, u"kept");
    // The limits count decoded characters, so escapes do not eat the room.
    EXPECT_TRUE(
        ParseURL(QStringLiteral("http://h/?") +
                     QString(2047, u'%').replace(QStringLiteral("%"), QStringLiteral("%41")),
                 protocol, host, path, user, password, extra, port));
}

TEST(HTTPUtilsTest, addressHelpers) {
    EXPECT_EQ(URLToHostName(QStringLiteral("http://a.example:81/x")), u"a.example");
    EXPECT_EQ(URLToFileName(QStringLiteral("http://a.example/2/ad/12.gif")), u"12.gif");
    EXPECT_EQ(URLToFileName(QStringLiteral("dir\\sub\\name.txt")), u"name.txt");
    EXPECT_EQ(URLToFileName(QStringLiteral("http://a.example/2/ad/")), u"");
}

TEST(HTTPUtilsTest, percentsOfRoundsAndKeepsEightBits) {
    EXPECT_EQ(PercentsOf(2048, 512), 25);
    EXPECT_EQ(PercentsOf(0, 512), 0);
    EXPECT_EQ(PercentsOf(3, 2), 67);
    EXPECT_EQ(PercentsOf(100, 300), 44); // 300 kept in eight bits
}

TEST(HTTPUtilsTest, base64BreaksTheLineAfterEvery80Characters) {
    EXPECT_EQ(Base64Encode("Ma"), "TWE=");
    const QByteArray encoded = Base64Encode(QByteArray(120, 'a')); // 160 characters
    EXPECT_EQ(encoded.size(), 164);
    EXPECT_EQ(encoded.mid(80, 2), "\r\n");
    EXPECT_TRUE(encoded.endsWith("\r\n"));
    EXPECT_EQ(QByteArray::fromBase64(QByteArray(encoded).replace("\r\n", "")),
              QByteArray(120, 'a'));
}

TEST(HTTPUtilsTest, boundaryAndMediaTypes) {
    const QByteArray boundary = GenerateAttachBoundary('0');
    EXPECT_TRUE(boundary.startsWith("---HTTP-DATA-BOUNDARY-0-")) << boundary.constData();
    EXPECT_TRUE(boundary.endsWith("---"));
    EXPECT_FALSE(boundary.contains('\n'));
    EXPECT_EQ(GetMIMEType(QStringLiteral("GIF")), u"image/gif");
    EXPECT_EQ(GetMIMEType(QStringLiteral(".txt")), u"text/plain");
    EXPECT_EQ(GetMIMEType(QStringLiteral("nosuchext42")), u"application/octet-stream");
}

TEST(HTTPUtilsTest, serverBaseAddressTakesAUsableOverride) {
    ::unsetenv("KORVALO_SERVER");
    EXPECT_EQ(ServerBaseAddress(), QString::fromLatin1(kServerBaseAddress));
    ::setenv("KORVALO_SERVER", "http://127.0.0.1:8123//", 1);
    EXPECT_EQ(ServerBaseAddress(), u"http://127.0.0.1:8123");
    ::setenv("KORVALO_SERVER", "127.0.0.1:8123", 1);
    EXPECT_EQ(ServerBaseAddress(), QString::fromLatin1(kServerBaseAddress));
    ::unsetenv("KORVALO_SERVER");
}

TEST(HTTPUtilsTest, credentialsAreCutTo255Characters) {
    TLoginComponent login;
    login.SetUsername(QString(300, u'u'));
    login.SetPassword(QString(256, u'p'));
    EXPECT_EQ(login.GetUsername().size(), 255);
    EXPECT_EQ(login.GetPassword().size(), 255);
}
