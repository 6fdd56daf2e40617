/*
 * Tests for TRegistry. Values written through one TRegistry object are read back through a fresh
 * one, so they must persist in a file under the temporary XDG_CONFIG_HOME. Key and value names
 * ignore case, and a leading backslash starts from the root key. Each value keeps its type and
 * size. A string written under the Run key also becomes a desktop autostart entry, which deleting
 * the value removes.
 */
#include "platform/shell/Registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "ShellTestDir.h"

namespace {

using shelltest::Read;
using shelltest::TempHome;
namespace fs = std::filesystem;

const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

TEST(Registry, ValuesPersistAcrossObjectsAndKeysAreCaseInsensitive) {
  TempHome home;
  {
    TRegistry reg;
    EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
    // Without the create flag, opening a missing key fails, so the next write has no key to go to
    // and throws.
    EXPECT_FALSE(reg.OpenKey("Software\\Shop\\Player", false));
    EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException);
    ASSERT_TRUE(reg.OpenKey("Software\\Shop\\Player", true));
    // A newline, double quotes and a backslash must come back unchanged through the stored file
    // and a new object.
    reg.WriteString("Title", "line one\n\"quoted\" \\ back");
    reg.WriteInteger("Count", -3);
    EXPECT_TRUE(reg.OpenKey("Sub", true));  // relative to the open key
    EXPECT_EQ(reg.CurrentPath(), "Software\\Shop\\Player\\Sub");
  }
  TRegistry reg;
  // Only Player and Sub were opened, yet the Shop key above them counts as existing when looked up
  // from the root in other case.
  EXPECT_TRUE(reg.KeyExists("\\software\\SHOP"));  // a parent of a key exists
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\shop\\player", false));
  EXPECT_EQ(reg.ReadString("title"), "line one\n\"quoted\" \\ back");
  EXPECT_EQ(reg.ReadInteger("COUNT"), -3);
  // A string value is not converted: reading it as an integer throws, while a missing value reads
  // as an empty string.
  EXPECT_THROW(reg.ReadInteger("Title"), ERegistryException);
  EXPECT_EQ(reg.ReadString("absent"), "");
  EXPECT_TRUE(reg.ValueExists("Title"));
  EXPECT_TRUE(reg.DeleteValue("Title"));
  EXPECT_FALSE(reg.DeleteValue("Title"));
  EXPECT_FALSE(reg.ValueExists("Title"));
  reg.CloseKey();
  // After CloseKey no key is open, so a value that is still stored is reported absent.
  EXPECT_FALSE(reg.ValueExists("Count"));
  EXPECT_TRUE(fs::exists(shell::RegistryFilePath()));
  EXPECT_EQ(shell::RegistryFilePath(), home / "config/ostrovel/registry");
}

TEST(Registry, EachValueKeepsItsTypeAcrossObjects) {
  TempHome home;
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Types", true));
    reg.WriteString("Plain", "%HOME%/x");
    reg.WriteExpandString("Expand", "%HOME%/\"y\"");
    reg.WriteInteger("Number", 17);
    const char bytes[] = {1, 2};
    reg.WriteBinaryData("Bytes", bytes, 2);
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Types", false));
  EXPECT_EQ(reg.GetDataType("Plain"), rdString);
  EXPECT_EQ(reg.GetDataType("expand"), rdExpandString);
  EXPECT_EQ(reg.GetDataType("Number"), rdInteger);
  EXPECT_EQ(reg.GetDataType("Bytes"), rdBinary);
  EXPECT_EQ(reg.GetDataType("Missing"), rdUnknown);
  EXPECT_EQ(reg.ReadString("Expand"), "%HOME%/\"y\"");  // kept unexpanded
  // Sizes count a terminating zero, so the ten characters of the expand string give 11.
  EXPECT_EQ(reg.GetDataSize("Expand"), 11);
  reg.CloseKey();
  EXPECT_EQ(reg.GetDataType("Plain"), rdUnknown);
}

TEST(Registry, TheRunValueIsAnAutostartEntry) {
  TempHome home;
  // The space in the folder name is why the expected Exec line quotes the path.
  std::string exe = home / "bin dir/ostrovel";
  shelltest::Write(exe, "#!/bin/sh\n");
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey(kRun, true));
  reg.WriteString("Ostrovel", exe);
  reg.CloseKey();
  std::string entry = shell::AutostartEntryPath("Ostrovel");
  EXPECT_EQ(entry, home / "config/autostart/Ostrovel.desktop");
  EXPECT_EQ(Read(entry),
            "[Desktop Entry]\nType=Application\nName=Ostrovel\nExec=\"" + exe +
                "\"\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
  ASSERT_TRUE(reg.OpenKey(kRun, false));
  EXPECT_EQ(reg.ReadString("Ostrovel"), exe);
  EXPECT_TRUE(reg.DeleteValue("Ostrovel"));
  EXPECT_FALSE(fs::exists(entry));
  // Deleting a value that is not there is no error, and other keys make no entries.
  EXPECT_FALSE(reg.DeleteValue("Ostrovel"));
  // The leading backslash reopens from the root, and the same value name under another key makes
  // no autostart file.
  ASSERT_TRUE(reg.OpenKey("\\Software\\Other", true));
  reg.WriteString("Ostrovel", exe);
  EXPECT_FALSE(fs::exists(entry));
}

}  // namespace

namespace {

TEST(Registry, BinaryValuesKeepTheirBytesAndRefuseSmallBuffers) {
  shelltest::TempHome home;
  const unsigned char data[] = {0x00, 0xC8, 0x00, 0x3C, 0xFF, 0x0A, 0x22, 0x5C};
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Shop\\Columns", true));
    reg.WriteBinaryData("DirectoryCols", data, sizeof data);
    // A null pointer with length zero stores an empty binary value, which reads back as 0 bytes.
    reg.WriteBinaryData("Empty", nullptr, 0);
    reg.WriteString("Text", "abc");
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Shop\\Columns", false));
  EXPECT_EQ(reg.GetDataSize("DirectoryCols"), 8);
  EXPECT_EQ(reg.GetDataSize("Text"), 4);
  // A missing value has size -1, and the text value's 4 is three letters plus the terminator.
  EXPECT_EQ(reg.GetDataSize("Absent"), -1);
  unsigned char buffer[22] = {};
  EXPECT_EQ(reg.ReadBinaryData("DirectoryCols", buffer, sizeof buffer), 8);
  EXPECT_EQ(std::memcmp(buffer, data, sizeof data), 0);
  EXPECT_EQ(reg.ReadBinaryData("Empty", buffer, sizeof buffer), 0);
  unsigned char small[4] = {1, 2, 3, 4};
  // A buffer smaller than the 8 stored bytes throws and leaves the buffer untouched, as small[0]
  // shows.
  EXPECT_THROW(reg.ReadBinaryData("DirectoryCols", small, sizeof small), ERegistryException);
  EXPECT_EQ(small[0], 1);
  EXPECT_THROW(reg.ReadBinaryData("Text", buffer, sizeof buffer), ERegistryException);
  EXPECT_THROW(reg.ReadBinaryData("Absent", buffer, sizeof buffer), ERegistryException);
  EXPECT_EQ(reg.ReadString("Text"), "abc");
}

}  // namespace
