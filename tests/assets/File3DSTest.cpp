/*
 * Exercises the 3DS reader end to end. Each test builds a file in memory, either through
 * TWriter3DS, which lays out whole meshes, cameras and keyframe nodes, or through TChunkWriter3DS,
 * which writes raw chunk headers and values so that sizes and counts can be made wrong on purpose.
 * The bytes go to TFile3DS, which exposes the chunk tree, the object list and node parents, or to
 * Read3DSFully for a full pass. Well-formed cases check the records that come back. Malformed ones
 * check the exact exception class and message, and the parameterised suites each supply a PrintTo
 * so every case is named by its label.
 */
#include "assets/ChunkWriter3DS.h"
#include "assets/Const3DS.h"
#include "assets/E3DSError.h"
#include "assets/File3DS.h"
#include "assets/Utils3DS.h"
#include "assets/Writer3DS.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Const3DS;
using Bytes = std::vector<std::byte>;

// A unit square in the xy plane: 4 vertices, 2 faces.
TMesh3DS Square(const std::string& name)
{
    TMesh3DS mesh;
    mesh.name = name;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Each face holds three vertex indices and a flag word, so {0, 1, 2, 7} is the triangle 0-1-2
    // with flag 7; the record test reads that 7 back to check that the flag survives.
    mesh.faces = {{0, 1, 2, 7}, {0, 2, 3, 3}};
    mesh.localMatrix = TWriter3DS::Identity();
    return mesh;
}

// Expects the call to throw exactly this message from the given error class.
template <typename Error>
void ExpectError(const std::function<void()>& call, const std::string& message)
{
    // Only Error is caught: a call that throws another type escapes to gtest and fails as an
    // unexpected exception, and a call that returns normally is reported together with the
    // expected message.
    try {
        call();
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const Error& e) {
        // what() is compared as one whole string, so any change of wording, offset or path inside
        // it fails the test.
        EXPECT_EQ(e.what(), message);
    }
}

TEST(MeshExtraction, CameraBesideMeshLeavesOneMeshAtIndexZero)
{
    // The camera is a named object too, so the object list must skip it: there are two named
    // objects, yet mesh index 0 is the box.
    TFile3DS file(TWriter3DS().AddCamera("Cam", {0, 0, 10}, {0, 0, 0}).AddMesh(Square("Box")).Build());
    ASSERT_EQ(file.ObjectList().MeshCount(), 1);
    const TMesh3DS* mesh = file.ObjectList().MeshByIndex(0);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name, "Box");
    EXPECT_EQ(file.NamedObjects().size(), 2u);
}

TEST(MeshExtraction, RecordKeepsWhatTheFileHolds)
{
    TMesh3DS square = Square("Floor");
    square.textureVertices = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The second group has no faces, which checks that an empty group is kept rather than dropped.
    square.materialGroups = {{"Stone", {0, 1}}, {"Moss", {}}};
    square.smoothGroups = {1, 2};
    // Twelve distinct values, so a transposed or shifted matrix would fail the equality check
    // below.
    square.localMatrix = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // A mesh is written first so that the record under test sits at index 1, which checks that
    // meshes are indexed in file order.
    TFile3DS file(TWriter3DS().AddMesh(Square("First")).AddMesh(square).Build());
    ASSERT_EQ(file.ObjectList().MeshCount(), 2);
    EXPECT_EQ(file.ObjectList().MeshByIndex(0)->name, "First");
    const TMesh3DS& mesh = *file.ObjectList().MeshByIndex(1);
    EXPECT_EQ(mesh.name, "Floor");
    ASSERT_EQ(mesh.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(mesh.vertices[2].x, 1.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[2].y, 1.0f);
    ASSERT_EQ(mesh.textureVertices.size(), 4u);
    EXPECT_FLOAT_EQ(mesh.textureVertices[3].v, 1.0f);
    ASSERT_EQ(mesh.faces.size(), 2u);
    EXPECT_EQ(mesh.faces[1].v3, 3);
    EXPECT_EQ(mesh.faces[0].flag, 7);
    ASSERT_EQ(mesh.materialGroups.size(), 2u);
    EXPECT_EQ(mesh.materialGroups[0].name, "Stone");
    EXPECT_EQ(mesh.materialGroups[0].faces, (std::vector<uint16_t>{0, 1}));
    EXPECT_TRUE(mesh.materialGroups[1].faces.empty());
    EXPECT_EQ(mesh.smoothGroups, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(mesh.localMatrix, square.localMatrix);
    // None of these are set on the written mesh, so they show the defaults the reader leaves: not
    // hidden, no mapping info, and a tile factor of 1.
    EXPECT_FALSE(mesh.isHidden);
    EXPECT_FALSE(mesh.useMapInfo);
    EXPECT_FLOAT_EQ(mesh.tileX, 1.0f);
}

TEST(MeshExtraction, MeshWithoutTextureVerticesHasNone)
{
    TFile3DS file(TWriter3DS().AddMesh(Square("Box")).Build());
    EXPECT_TRUE(file.ObjectList().MeshByIndex(0)->textureVertices.empty());
}

TEST(MeshExtraction, FaceChunkWithoutChildrenGivesNoGroups)
{
    TFile3DS file(TWriter3DS().AddMesh(Square("Box")).Build());
    const TMesh3DS& mesh = *file.ObjectList().MeshByIndex(0);
    EXPECT_TRUE(mesh.materialGroups.empty());
    EXPECT_TRUE(mesh.smoothGroups.empty());
    EXPECT_FALSE(mesh.useBoxMap);
}

TEST(MeshExtraction, SmoothingChunkOfSize26HoldsFiveGroupsWhateverTheFaceCount)
{
    TMesh3DS square = Square("Box");
    square.smoothGroups = {1, 2, 4, 8, 16};
    TFile3DS file(TWriter3DS().AddMesh(square).Build());
    // The smoothing chunk holds one 32-bit mask per group after its 6-byte header: 6 + 5 x 4 = 26.
    // The square has only 2 faces, yet all 5 masks come back, so the group count follows the chunk
    // size and not the face count.
    const TChunkId smooth = file.Tree().Find(file.Tree().Root(), kSmoothGroup);
    ASSERT_NE(smooth, kNoChunk);
    EXPECT_EQ(file.Tree().Node(smooth).size, 26u);
    EXPECT_EQ(file.ObjectList().MeshByIndex(0)->smoothGroups.size(), 5u);
}

TEST(MeshExtraction, SameIndexTwiceReturnsTheSameRecord)
{
    TFile3DS file(TWriter3DS().AddMesh(Square("Box")).Build());
    // Pointer equality: repeated lookups of one index must hand back the same stored record.
    EXPECT_EQ(file.ObjectList().MeshByIndex(0), file.ObjectList().MeshByIndex(0));
}

TEST(MeshExtraction, HiddenObjectStillCountsAndCarriesItsFlag)
{
    TMesh3DS hidden = Square("Ghost");
    hidden.isHidden = true;
    TFile3DS file(TWriter3DS().AddMesh(hidden).Build());
    ASSERT_EQ(file.ObjectList().MeshCount(), 1);
    EXPECT_TRUE(file.ObjectList().MeshByIndex(0)->isHidden);
    // isFrozen stays false, so the hidden flag does not spill onto another field.
    EXPECT_FALSE(file.ObjectList().MeshByIndex(0)->isFrozen);
}

// Each object-flag chunk, written by hand, sets its own field and no other.
struct FlagCase {
    const char* name;
    uint16_t tag;
    // Member pointer to the bool that the tag should set; the test compares it against each of the
    // eight flag members in turn.
    bool TMesh3DS::*field;
};

class ObjectFlag : public testing::TestWithParam<FlagCase> {};

TEST_P(ObjectFlag, SetsItsOwnFieldOnly)
{
    TChunkWriter3DS w;
    w.Begin(kM3DMagic);
    w.Begin(kMData);
    // The flag chunk follows the object's name and comes before its mesh chunk, so the reader has
    // to pick up flags at the object level, not from inside the mesh.
    w.Begin(kNamedObject);
    w.String("Box");
    w.Header(GetParam().tag, 6);  // a flag is a bare header
    w.Begin(kNTriObject);
    TFile3DS file(w.Take());
    const TMesh3DS& mesh = *file.ObjectList().MeshByIndex(0);
    for (const auto field : {&TMesh3DS::isHidden, &TMesh3DS::isVisLofter, &TMesh3DS::isMatte, &TMesh3DS::isNoCast,
                             &TMesh3DS::isFast, &TMesh3DS::isNoRcvShad, &TMesh3DS::isFrozen, &TMesh3DS::useProc}) {
        // Exactly one of the eight fields may be true, the one whose member pointer equals the
        // case's field; every other flag must stay false.
        EXPECT_EQ(mesh.*field, field == GetParam().field);
    }
}

INSTANTIATE_TEST_SUITE_P(Chunks, ObjectFlag,
                         testing::Values(FlagCase{"Hidden", 0x4010, &TMesh3DS::isHidden},
                                         FlagCase{"VisibleInLofter", 0x4011, &TMesh3DS::isVisLofter},
                                         FlagCase{"CastsNoShadow", 0x4012, &TMesh3DS::isNoCast},
                                         FlagCase{"Matte", 0x4013, &TMesh3DS::isMatte},
                                         FlagCase{"Fast", 0x4014, &TMesh3DS::isFast},
                                         FlagCase{"Procedural", 0x4015, &TMesh3DS::useProc},
                                         FlagCase{"Frozen", 0x4016, &TMesh3DS::isFrozen},
                                         FlagCase{"ReceivesNoShadow", 0x4017, &TMesh3DS::isNoRcvShad}),
                         [](const testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

TEST(MeshExtraction, IndexPastTheCountIsAListError)
{
    TFile3DS file(TWriter3DS().AddMesh(Square("Box")).Build());
    // With one mesh, index 1 raises the list error. Compare RootKinds, where index 0 of an empty
    // list returns null instead of throwing.
    ExpectError<EQuorvaneError>([&] { (void)file.ObjectList().MeshByIndex(1); }, "List index out of bounds (1)");
}

TEST(MeshExtraction, MeshInAMaterialLibraryIsTheWrongKindOfDatabase)
{
    // The writer is given the material-library root tag. The mesh is still counted, but fetching
    // it raises the wrong-database error.
    TFile3DS file(TWriter3DS(kMLibMagic).AddMesh(Square("Box")).Build());
    ASSERT_EQ(file.ObjectList().MeshCount(), 1);
    // The message has a carriage return between its two halves and must match byte for byte.
    ExpectError<E3DSError>([&] { (void)file.ObjectList().MeshByIndex(0); },
                           "The database passed as an argument is the wrong kind of\r"
                           "database for this function.");
}

TEST(MeshExtraction, MeshChunkNotDirectlyBelowItsObjectIsTheWrongType)
{
    TChunkWriter3DS w;
    w.Begin(kNamedObject);
    w.String("Odd");
    w.Begin(0x3000);  // a plain container between the object and its mesh
    w.Begin(kNTriObject);
    // AddRawSceneChunk splices the hand-written object into a writer-built scene. The count still
    // finds the mesh chunk one level too deep, but fetching it raises the wrong-type error.
    TFile3DS file(TWriter3DS().AddRawSceneChunk(w.Take()).Build());
    ASSERT_EQ(file.ObjectList().MeshCount(), 1);
    ExpectError<E3DSError>([&] { (void)file.ObjectList().MeshByIndex(0); },
                           "The Name passed to the functions exists but is not the type of object asked for.\r"
                           "For example asking for a mesh object with the GetCameraByName3DS function.");
}

struct RootCase {
    std::string name;
    Bytes bytes;
};

// gtest prints this instead of dumping the byte vector, so a failing case shows only its name.
void PrintTo(const RootCase& c, std::ostream* os)
{
    *os << c.name;
}

class RootKinds : public testing::TestWithParam<RootCase> {};

TEST_P(RootKinds, HoldNoMeshesAndRaiseNothing)
{
    // Both cases are loaded straight into TFile3DS and neither may throw: an unknown root tag or a
    // library root just yields an empty object list.
    TFile3DS file(GetParam().bytes);
    EXPECT_EQ(file.ObjectList().MeshCount(), 0);
    // Index 0 of an empty list returns null rather than raising the list error that an index past
    // a non-empty list gives.
    EXPECT_EQ(file.ObjectList().MeshByIndex(0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Reader, RootKinds,
                         testing::Values(RootCase{"MaterialLibrary", TWriter3DS(kMLibMagic).Build()},
                                         // A JPEG's first bytes: unknown tag, size far past the end.
                                         RootCase{"UnknownTag", Bytes{std::byte{0xFF}, std::byte{0xD8}, std::byte{0xFF},
                                                                      std::byte{0xE0}, std::byte{0x00}, std::byte{0x10},
                                                                      std::byte{0x4A}}}),
                         [](const testing::TestParamInfo<RootCase>& info) { return info.param.name; });

TEST(MeshExtraction, MaterialLibraryKeepsItsTree)
{
    TFile3DS file(TWriter3DS(kMLibMagic).Build());
    // The tree is kept whole: the MData chunk is still found below the library root even though no
    // meshes come from it.
    EXPECT_NE(file.Tree().Find(file.Tree().Root(), kMData), kNoChunk);
}

TEST(KeyframeNodes, ParentNamesJoinNameAndInstance)
{
    TWriter3DS writer;
    writer.AddMesh(Square("Body")).AddMesh(Square("Arm"));
    // Node fields as used here: chunk tag, id, name, parent id, instance name. A parent id of -1
    // marks a node without a parent.
    writer.AddNode({kObjectNodeTag, 0, "Body", -1, "left"});
    writer.AddNode({kObjectNodeTag, 1, "Arm", 0, ""});
    writer.AddNode({kObjectNodeTag, 2, "Hand", 1, ""});
    writer.AddNode({kObjectNodeTag, 3, "Orphan", 9, ""});
    TFile3DS file(writer.Build());
    // A parent's instance name is joined on with a dot. Arm's parent is node 0, Body with instance
    // "left", giving "Body.left". Hand's parent Arm has an empty instance, so no dot is added.
    // Orphan's parent id 9 matches no node, so it gets nullopt just like the root.
    EXPECT_EQ(file.ParentNameOf("Arm"), "Body.left");
    EXPECT_EQ(file.ParentNameOf("Hand"), "Arm");
    EXPECT_EQ(file.ParentNameOf("Body"), std::nullopt);
    EXPECT_EQ(file.ParentNameOf("Orphan"), std::nullopt);
}

TEST(KeyframeNodes, NodeWithoutIdRenumbersTheList)
{
    TWriter3DS writer;
    writer.AddNode({kObjectNodeTag, 7, "A", -1, ""});
    // This node has no id, so the whole list is numbered by position as 0 and 1. The parent id 7
    // is kept as written even though no node carries id 7 afterwards.
    writer.AddNode({kLightNodeTag, std::nullopt, "B", 7, ""});
    TFile3DS file(writer.Build());
    const auto nodes = Utils3DS::BuildNodeList(file.Tree());
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].id, 0);
    EXPECT_EQ(nodes[1].id, 1);
    EXPECT_EQ(nodes[1].tag, kLightNodeTag);
    EXPECT_EQ(nodes[1].parentId, 7);
}

// Extended data is vetted child by child instead of failing the whole file.
TEST(ExtendedData, ForeignKindEndsTheListAndOverlongChildIsDropped)
{
    TChunkWriter3DS w;
    w.Begin(kXData);
    w.Header(0x8005, 500);  // runs past the list: dropped, reading goes on after its header
    w.Header(0x8002, 6);
    w.Header(0x1234, 6);  // not extended data: the list ends here
    w.U32(0xFFFFFFFF);
    // A mesh follows the extended data, so the final mesh count shows that reading went on past
    // the vetted list.
    TFile3DS file(TWriter3DS().AddRawSceneChunk(w.Take()).AddMesh(Square("After")).Build());
    const TChunkId xdata = file.Tree().Find(file.Tree().Root(), kXData);
    ASSERT_NE(xdata, kNoChunk);
    const TChunkId child = file.Tree().Node(xdata).firstChild;
    ASSERT_NE(child, kNoChunk);
    EXPECT_EQ(file.Tree().Node(child).tag, 0x8002);
    // 0x8002 is the only child left: the overlong chunk before it was dropped, and the list ended
    // before 0x1234.
    EXPECT_EQ(file.Tree().Node(child).next, kNoChunk);
    EXPECT_EQ(file.ObjectList().MeshCount(), 1);
}

TEST(FileOpening, MissingFileCannotBeOpened)
{
    // The directory does not exist, so Open raises EFileOpenError with the path in the message.
    ExpectError<EFileOpenError>([] { (void)TFile3DS::Open("/nonexistent/model.3ds"); },
                                "Cannot open file /nonexistent/model.3ds");
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    // The stream is a temporary that is destroyed at the end of the statement, so the bytes are
    // flushed and the file closed before Open reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(FileOpening, FileOnDiskReadsAndNamesItselfInErrors)
{
    const TTempDir dir;
    const std::string path = dir.File("file3ds_test.3ds");
    WriteFile(path, TWriter3DS().AddMesh(Square("Disk")).Build());
    EXPECT_EQ(TFile3DS::Open(path)->ObjectList().MeshByIndex(0)->name, "Disk");
    TChunkWriter3DS w;
    // A root size of 12 covers the two bare headers. The MData child at offset 6 declares 3, below
    // its own header, and the message names the file path after the chunk.
    w.Header(kM3DMagic, 12);
    w.Header(kMData, 3);
    WriteFile(path, w.Take());
    ExpectError<E3DSError>([&] { (void)TFile3DS::Open(path); },
                           "Malformed 3DS chunk 0x3D3D at offset 6 in " + path + ": size below its 6-byte header");
    std::remove(path.c_str());
}

// Hostile files: each must end in its error, never in a loop or a stray read.
struct HostileCase {
    std::string name;
    std::function<Bytes()> bytes;
    std::string message;
    // True when the expected failure is the stream's own EReadError rather than a chunk check's
    // E3DSError.
    bool streamError = false;
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChunkBounds : public testing::TestWithParam<HostileCase> {};

TEST_P(ChunkBounds, RaiseTheirError)
{
    const Bytes bytes = GetParam().bytes();
    if (GetParam().streamError) {
        ExpectError<EReadError>([&] { (void)Read3DSFully(bytes); }, GetParam().message);
    } else {
        ExpectError<E3DSError>([&] { (void)Read3DSFully(bytes); }, GetParam().message);
    }
}

// Scene { MDATA { NAMED_OBJECT "M" { N_TRI_OBJECT { body } } } }: the mesh
// chunk's first child starts at offset 26.
Bytes InMesh(const std::function<void(TChunkWriter3DS&)>& body)
{
    TChunkWriter3DS w;
    w.Begin(kM3DMagic);
    w.Begin(kMData);
    w.Begin(kNamedObject);
    w.String("M");
    // Offsets: root at 0, MData at 6, the named object at 12 with "M" and its NUL taking 2 bytes,
    // and the mesh chunk at 20, so the body starts at 26.
    w.Begin(kNTriObject);
    body(w);
    return w.Take();
}

Bytes Nested(int levels)
{
    TChunkWriter3DS w;
    w.Begin(kM3DMagic);
    // Each MData is opened inside the previous one, so level k sits at offset 6 x k.
    for (int i = 0; i < levels; ++i) {
        w.Begin(kMData);
    }
    return w.Take();
}

std::string Bad(const char* where, const char* reason)
{
    // Builds the reader's chunk message: the tag and offset, then the reason text taken from
    // Const3DS.
    return std::string("Malformed 3DS chunk ") + where + ": " + reason;
}

const HostileCase kHostileCases[] = {
    {"EmptyFile", [] { return Bytes{}; }, "Stream read error", true},
    {"RootLongerThanFile",
     [] {
         TChunkWriter3DS w;
         // Declares 100 bytes in a 10-byte file. The overrun surfaces as a stream read error, not
         // as a chunk error.
         w.Header(kM3DMagic, 100);
         w.U32(0);
         return w.Take();
     },
     "Stream read error", true},
    {"RootSizeBelowHeader",
     [] {
         TChunkWriter3DS w;
         w.Header(kM3DMagic, 3);
         return w.Take();
     },
     Bad("0x4D4D at offset 0", kMsgSizeBelowHeader)},
    {"ChildSizeZero",
     [] {
         TChunkWriter3DS w;
         w.Begin(kM3DMagic);
         // A zero size is reported like any other size below the header, at the child's offset of
         // 6.
         w.Header(kMData, 0);
         return w.Take();
     },
     Bad("0x3D3D at offset 6", kMsgSizeBelowHeader)},
    {"HeaderCutByParentEnd",
     [] {
         TChunkWriter3DS w;
         w.Begin(kM3DMagic);
         // The root body is only 4 bytes, too few for a 6-byte child header, so the root itself is
         // the chunk named in the message.
         w.U32(0);
         return w.Take();
     },
     Bad("0x4D4D at offset 0", kMsgDataPastEnd)},
    {"NameWithoutNul",
     [] {
         TChunkWriter3DS w;
         w.Begin(kM3DMagic);
         w.Begin(kMData);
         // Size 9 leaves 3 bytes for the name, all 'a' with no NUL inside the chunk. The object
         // sits at offset 12, after the root and MData.
         w.Header(kNamedObject, 9);
         w.Bytes(Bytes(3, std::byte{'a'}));
         return w.Take();
     },
     Bad("0x4000 at offset 12", kMsgNoNul)},
    {"FaceCountPastChunk",
     [] {
         return InMesh([](TChunkWriter3DS& w) {
             w.Begin(kFaceArray);
             // 1000 faces of four 16-bit words would need 8000 bytes, but the chunk holds only the
             // count.
             w.U16(1000);
         });
     },
     Bad("0x4120 at offset 26", kMsgCountTooLarge)},
    {"PointCountPastChunk",
     [] {
         return InMesh([](TChunkWriter3DS& w) {
             w.Begin(kPointArray);
             // 1000 points of three floats would need 12000 bytes, and only one float is present.
             w.U16(1000);
             w.F32(1.0f);
         });
     },
     Bad("0x4110 at offset 26", kMsgCountTooLarge)},
    {"MaterialGroupCountPastChunk",
     [] {
         return InMesh([](TChunkWriter3DS& w) {
             w.Begin(kFaceArray);
             w.U16(0);
             w.Begin(kMshMatGroup);
             w.String("Mat");
             // The material group opens inside the face array, at 26 + 6-byte header + 2-byte face
             // count = 34; its 60000 face indices far exceed its body.
             w.U16(60000);
         });
     },
     Bad("0x4130 at offset 34", kMsgCountTooLarge)},
    {"MatrixCutShort",
     [] {
         return InMesh([](TChunkWriter3DS& w) {
             w.Begin(kMeshMatrix);
             // A mesh matrix has twelve floats and only one is written, so reading runs past the
             // end.
             w.F32(1.0f);
         });
     },
     Bad("0x4160 at offset 26", kMsgDataPastEnd)},
    {"NestedWithoutEnd", [] { return Nested(200); }, Bad("0x3D3D at offset 390", kMsgTooDeep)},
};

INSTANTIATE_TEST_SUITE_P(Reader, ChunkBounds, testing::ValuesIn(kHostileCases),
                         [](const testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

// A triangle mesh "A" and a second mesh "B" after it, written by hand so a
// case can misstate sizes the way some exporters do.
struct OverrunCase {
    std::string name;
    uint16_t tag;         // the first chunk of this kind in the file has its size changed
    int32_t sizeChange;   // bytes added to its size
    size_t meshes;        // meshes found
    size_t facesOfFirst;  // faces of mesh 0
};

void PrintTo(const OverrunCase& c, std::ostream* os)
{
    *os << c.name;
}

void TriangleMesh(TChunkWriter3DS& w, const char* name)
{
    // Each mesh takes 74 bytes: named-object header 6 and name 2, mesh header 6, point array 6 + 2
    // + 36, face array 6 + 2 + 8.
    w.Begin(kNamedObject);
    w.String(name);
    w.Begin(kNTriObject);
    w.Begin(kPointArray);
    w.U16(3);
    for (const float f : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}) {
        w.F32(f);
    }
    w.End();
    w.Begin(kFaceArray);
    w.U16(1);
    // A single face: vertices 0, 1, 2 and flag 0.
    for (const uint16_t v : {0, 1, 2, 0}) {
        w.U16(v);
    }
    w.End();
    // These close the mesh chunk and then the named object, so the next mesh starts as a sibling
    // under MData.
    w.End();
    w.End();
}

Bytes WithSizeChanged(uint16_t tag, int32_t change)
{
    TChunkWriter3DS w;
    w.Begin(kM3DMagic);
    w.Begin(kMData);
    TriangleMesh(w, "A");
    TriangleMesh(w, "B");
    Bytes bytes = w.Take();
    // Down the headers to the first chunk of the tag: containers are entered,
    // a named object after its one-letter name.
    const auto tagAt = [&](size_t i) {
        // Tags are little-endian 16-bit words.
        return static_cast<uint16_t>(std::to_integer<int>(bytes[i]) | std::to_integer<int>(bytes[i + 1]) << 8);
    };
    size_t at = 0;
    // For kNTriObject the walk visits offsets 0, 6, 12 and then 20, stepping 8 over the named
    // object's header and its "A" plus NUL.
    while (tagAt(at) != tag && at + 8 < bytes.size()) {
        at += tagAt(at) == kNamedObject ? 8 : 6;
    }
    uint32_t size = 0;
    // The size is the 4 bytes after the 2-byte tag.
    std::memcpy(&size, bytes.data() + at + 2, 4);
    // The size is widened to 64 bits before the change is added so that a negative change works;
    // the result is cut back to 32 bits.
    size = static_cast<uint32_t>(static_cast<int64_t>(size) + change);
    std::memcpy(bytes.data() + at + 2, &size, 4);
    return bytes;
}

class ChunkPastItsParent : public testing::TestWithParam<OverrunCase> {};

TEST_P(ChunkPastItsParent, IsReadAndTheFileCarriesOn)
{
    const OverrunCase& c = GetParam();
    TFile3DS file(WithSizeChanged(c.tag, c.sizeChange));
    ASSERT_EQ(static_cast<size_t>(file.ObjectList().MeshCount()), c.meshes);
    const TMesh3DS& first = *file.ObjectList().MeshByIndex(0);
    EXPECT_EQ(first.name, "A");
    EXPECT_EQ(first.vertices.size(), 3u);
    EXPECT_EQ(first.faces.size(), c.facesOfFirst);
    if (c.meshes > 1) {
        EXPECT_EQ(file.ObjectList().MeshByIndex(1)->faces.size(), 1u);
    }
}

// From the sizes above, the mesh chunk declares 66, so -2 gives 64 while the face list still runs
// to 66. The named object declares 74, so -40 gives 34, which ends inside the mesh chunk.
INSTANTIATE_TEST_SUITE_P(Reader, ChunkPastItsParent,
                         testing::Values(
                             // The face list starts inside the mesh chunk and ends 2 bytes after it:
                             // read whole, and the second object still follows.
                             OverrunCase{"FacesPastTheMeshChunk", kNTriObject, -2, 2, 1},
                             // The named object's size ends inside its mesh chunk: the mesh is
                             // read by its own size all the same.
                             OverrunCase{"MeshPastTheNamedObject", kNamedObject, -40, 2, 1},
                             // The point list claims more than the file holds: cut back to its
                             // mesh chunk's end, it swallows the face list there, and the next
                             // object still follows.
                             OverrunCase{"PointsPastTheFile", kPointArray, 1000, 2, 0}),
                         [](const testing::TestParamInfo<OverrunCase>& info) { return info.param.name; });

// Found by fuzzing: a face-array tag at the root claiming far more than the
// file holds; decoding it must stop at the file's end.
TEST(ChunkBoundsLimits, RootClaimingPastTheFileReadsOnlyTheFile)
{
    const Bytes file = {std::byte{0x20}, std::byte{0x41}, std::byte{0x00}, std::byte{0x88}, std::byte{0x88},
                        std::byte{0x88}, std::byte{0x5A}, std::byte{0x00}, std::byte{0x20}, std::byte{0x41}};
    // Only the reader's EQuorvaneError is caught, so the test passes when reading either returns
    // or raises that error, and fails on any other exception.
    try {
        (void)Read3DSFully(file);
    } catch (const EQuorvaneError&) {
    }
}

TEST(ChunkBoundsLimits, SixtyFourLevelsAreStillRead)
{
    // Nested(64) puts the deepest MData at offset 384 and must read without an error. With 200
    // levels the error names the chunk at 390 = 6 x 65, the first one beyond 64 MData levels.
    EXPECT_EQ(Read3DSFully(Nested(64)), 0u);
}

}  // namespace

namespace {

// Every byte of a full model set to a few telling values: whatever it does to
// sizes, counts and strings, reading ends in the model or in one of the
// reader's errors, never in another exception or a stray read.
TEST(HostileMutations, EverySingleByteChangeEndsInResultOrReaderError)
{
    TMesh3DS mesh = Square("Box");
    mesh.textureVertices = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh.materialGroups = {{"Stone", {0, 1}}};
    mesh.smoothGroups = {1, 1};
    TWriter3DS writer;
    // A camera, texture vertices, groups and keyframe nodes are all included so that the mutations
    // reach every kind of chunk the reader decodes.
    writer.AddCamera("Cam", {0, 0, 10}, {0, 0, 0}).AddMesh(mesh);
    writer.AddNode({kObjectNodeTag, 0, "Box", -1, "a"}).AddNode({kObjectNodeTag, 1, "Cam", 0, ""});
    const Bytes model = writer.Build();
    for (size_t at = 0; at < model.size(); ++at) {
        // Every byte is set to each of five values in turn, so each size, count and string byte is
        // tried both small and large.
        for (const int value : {0x00, 0x01, 0x05, 0x7F, 0xFF}) {
            Bytes mutated = model;
            mutated[at] = static_cast<std::byte>(value);
            // Only EQuorvaneError is caught: any other exception ends the loop and fails the test.
            try {
                (void)Read3DSFully(mutated);
            } catch (const EQuorvaneError&) {
            }
        }
    }
}

}  // namespace
