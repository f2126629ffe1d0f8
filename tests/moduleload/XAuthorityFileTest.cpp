// The authority file as the module reads it at load, with no server: only a regular file, never
// blocking and never past its bound, and the cookie found in it as libXau finds it.
#include "moduleload/AuthorityFileEntry.h"
#include "moduleload/ScopedEnvironment.h"
#include "moduleload/XAuthorityFile.h"
#include "support/CaseFolder.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/Xauth.h>

#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <iterator>

namespace
{
// 60,000 ms is one minute, far longer than any case here takes, so the deadline never ends a read
// early except where a test builds a deadline that has already passed.
constexpr std::chrono::milliseconds kNoRealLimit { 60'000 };

// This is the server both readers are asked about: the local family, this host name and display
// "7". Each case builds its entries from these three values.
const XAuthorityAddress kServer { FamilyLocal, "tavelune-host", "7" };

// The family defaults to local and the name to kCookieName, so most cases give only the address,
// the number and the data.
std::string entry (const std::string& address, const std::string& number, const std::string& data,
                   unsigned short family = FamilyLocal, const std::string& name = kCookieName)
{
    return authorityFileEntry (family, address, number, name, data);
}

// The cookie libXau's own reader finds in the file for the server, as Xlib asks it.
std::string cookieLibXauFinds (const std::string& path)
{
    // XAUTHORITY points at the test file while `authority` lives, so libXau reads this file and
    // not the user's; it has to outlive the call below.
    const ScopedEnvironment authority ("XAUTHORITY", path);
    // XauGetBestAuthByAddr takes the accepted names as char*, so the constant name is cast to fit;
    // one name is passed, with its length in nameLengths.
    char* names[] = { const_cast<char*> (kCookieName) };
    const int nameLengths[] = { (int) std::strlen (kCookieName) };
    std::string data;

    // A null result means no entry matched, and data stays empty, which is how the cases write "no
    // cookie". A match's bytes are copied before XauDisposeAuth frees it.
    if (auto* found = XauGetBestAuthByAddr (kServer.family, (unsigned int) kServer.address.size(), kServer.address.data(),
                                            (unsigned int) kServer.displayNumber.size(), kServer.displayNumber.data(),
                                            1, names, nameLengths))
    {
        data.assign (found->data, found->data_length);
        XauDisposeAuth (found);
    }

    return data;
}

long openDescriptors()
{
    // This counts the entries of /proc/self/fd, the process's open descriptors. It is compared
    // before and after the reads.
    return (long) std::distance (std::filesystem::directory_iterator ("/proc/self/fd"), std::filesystem::directory_iterator());
}
} // namespace

TEST (XAuthorityFileReading, FindsTheCookieAsLibXauDoes)
{
    const auto host = kServer.address;
    // cut drops the last byte, so the final entry is one byte short.
    const auto cut = [] (const std::string& bytes) { return bytes.substr (0, bytes.size() - 1); };

    struct Case { const char* name; std::string fileBytes; std::string cookie; };
    // An empty cookie means none is found. "70" and "MIT-MAGIC-COOKIE-10" share a prefix with the
    // wanted values and must not match. An empty number matches any display, the wildcard family
    // with an empty address matches any host, and the first matching entry wins.
    const Case cases[] = {
        { "the display's entry", entry (host, "7", "C1"), "C1" },
        { "another host's", entry ("other-host", "7", "C1"), "" },
        { "another display's", entry (host, "8", "C1"), "" },
        { "a display whose number starts alike", entry (host, "70", "C1"), "" },
        { "every display of the host (no number)", entry (host, "", "C2"), "C2" },
        { "every host (the wildcard family)", entry ("", "7", "C3", FamilyWild), "C3" },
        { "the host's name in another family", entry (host, "7", "C1", FamilyInternet), "" },
        { "another kind of authorisation first", entry (host, "7", "X", FamilyLocal, "XDM-AUTHORIZATION-1")
                                                   + entry (host, "7", "C1"), "C1" },
        { "a name that starts alike", entry (host, "7", "C1", FamilyLocal, "MIT-MAGIC-COOKIE-10"), "" },
        { "the first of two", entry (host, "7", "C1") + entry (host, "7", "C2"), "C1" },
        { "after other displays'", entry (host, "8", "C8") + entry (host, "7", "C7"), "C7" },
        { "an entry cut short", cut (entry (host, "7", "C1")), "" },
        { "before an entry cut short", entry (host, "7", "C1") + cut (entry (host, "7", "C2")), "C1" },
        { "an empty file", "", "" },
        { "zeros", std::string (4096, '\0'), "" },
        { "a length past the end", std::string ("\x01\x00\xff\xff", 4) + host, "" },
    };

    CaseFolder folder;
    // One path serves every case; writeFileBytes replaces its contents before each read.
    const auto path = (folder / "Xauthority").getFullPathName().toStdString();

    for (const auto& c : cases)
    {
        writeFileBytes (path, c.fileBytes);
        const auto found = findXAuthorityCookie (readXAuthorityFile (path, LoadDeadline (kNoRealLimit)), kServer,
                                                 LoadDeadline (kNoRealLimit));
        EXPECT_EQ (found.data, c.cookie) << c.name;
        // The name is kCookieName exactly when a cookie is found, and empty otherwise.
        EXPECT_EQ (found.name, c.cookie.empty() ? "" : kCookieName) << c.name;
        // The same file goes through libXau as well, so each case ties the module's answer to
        // libXau's.
        EXPECT_EQ (cookieLibXauFinds (path), c.cookie) << c.name << " (libXau)";
    }
}

TEST (XAuthorityFileReading, ReadsOnlyARegularFileAndOnlyUpToItsBound)
{
    CaseFolder folder;
    const auto pathOf = [&folder] (const char* name) { return (folder / name).getFullPathName().toStdString(); };

    const auto small = pathOf ("small");
    writeFileBytes (small, entry (kServer.address, "7", "C1"));
    const auto link = pathOf ("link");
    // The link should read through to the small file's bytes.
    std::filesystem::create_symlink (small, link);
    const auto fifo = pathOf ("fifo");
    // This FIFO never has a writer, so an empty result shows the read did not wait for one.
    ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);
    // The final 'z' lies past kLongestXAuthorityFile, so it must never appear in what is read.
    std::string longBytes (kLongestXAuthorityFile + 100, 'a');
    longBytes.back() = 'z';
    const auto longFile = pathOf ("long");
    writeFileBytes (longFile, longBytes);

    struct Case { const char* name; std::string path; std::string expected; };
    // /dev/zero and /dev/urandom never end. Expecting nothing from them, rather than bytes up to
    // the bound, shows they are refused as not regular files.
    const Case cases[] = {
        { "a regular file", small, readFileBytes (small) },
        { "a link to one", link, readFileBytes (small) },
        { "a file longer than the bound", longFile, longBytes.substr (0, kLongestXAuthorityFile) },
        { "no file", pathOf ("missing"), "" },
        { "a folder", folder.get().getFullPathName().toStdString(), "" },
        { "a FIFO no program writes to", fifo, "" },
        { "/dev/zero", "/dev/zero", "" },
        { "/dev/urandom", "/dev/urandom", "" },
    };

    // The count is taken after the files and the FIFO exist and before any read.
    const auto descriptorsBefore = openDescriptors();

    for (const auto& c : cases)
        EXPECT_EQ (readXAuthorityFile (c.path, LoadDeadline (kNoRealLimit)), c.expected) << c.name;

    // An equal count shows every read closed what it opened, refused paths included.
    EXPECT_EQ (openDescriptors(), descriptorsBefore);
}

TEST (XAuthorityFileReading, NeitherReadsNorParsesOnceTheDeadlineHasPassed)
{
    CaseFolder folder;
    const auto path = (folder / "Xauthority").getFullPathName().toStdString();
    const auto bytes = entry (kServer.address, "7", "C1");
    writeFileBytes (path, bytes);
    // Zero milliseconds: this deadline has already passed when it is made.
    const LoadDeadline passed (std::chrono::milliseconds (0));

    EXPECT_EQ (readXAuthorityFile (path, passed), "");
    // The bytes hold a matching entry, so an empty result comes only from the deadline.
    EXPECT_EQ (findXAuthorityCookie (bytes, kServer, passed).data, "");
}
