/*
 * Checks how XML text becomes a tree of nodes, and how a refused document shows itself. Failure is
 * a null root plus a log message carrying the name passed to the load, which the tests catch with
 * a log sink of their own.
 */
#include "platform/Log.h"
#include "TestSupport.h"
#include "platform/XmlReader.h"

#include <gtest/gtest.h>

TEST(XmlReader, LowerCasesElementNamesAndKeepsAttributesExact)
{
    auto root = qv::LoadXmlString("<?xml version='1.0'?><!-- c --><MEDIA><Image-Group name='A' UID='x'/>"
                                  "text<font-group name='b'/></MEDIA>");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Name, "media");
    // The bare text between the two elements makes no child.
    ASSERT_EQ(root->Children.size(), 2u);
    EXPECT_EQ(root->Children[0]->Name, "image-group");
    EXPECT_EQ(root->Children[0]->Attr("name"), "A");
    EXPECT_EQ(root->Children[0]->Attr("uid"), ""); // attribute names are exact
    EXPECT_EQ(root->Children[0]->Attr("UID"), "x");
    EXPECT_EQ(root->Child("font-group"), root->Children[1].get());
    EXPECT_EQ(root->Child("missing"), nullptr);
}

TEST(XmlReader, AParseErrorGivesNoRootAndIsLogged)
{
    std::string logged;
    qv::SetLogSink([&](const std::string& m) { logged = m; });
    EXPECT_EQ(qv::LoadXmlString("<media><image></media>", "broken.xml"), nullptr);
    // The sink holds a reference to a local string, so it is taken out before that string goes.
    qv::SetLogSink(nullptr);
    EXPECT_NE(logged.find("broken.xml"), std::string::npos);
    EXPECT_EQ(qv::LoadXmlFile("/nonexistent/file.xml"), nullptr);
}

TEST(XmlReader, RefusesElementsNestedTooDeeplyInsteadOfExhaustingTheStack)
{
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += "<a>";
        for (int i = 0; i < depth; ++i) s += "</a>";
        return s;
    };
    // Depth 256 must still load; the test leaves open where between that and 100000 the limit
    // lies.
    EXPECT_NE(qv::LoadXmlString(nested(256)), nullptr);
    std::string logged;
    qv::SetLogSink([&](const std::string& m) { logged = m; });
    EXPECT_EQ(qv::LoadXmlString(nested(100000), "deep.xml"), nullptr);
    qv::SetLogSink(nullptr);
    EXPECT_NE(logged.find("deep.xml"), std::string::npos);
}
