// The 3DS reader through the extraction of every mesh, and the loader that
// turns them into engine meshes.
#include "FuzzSupport.h"
#include "assets/File3DS.h"
#include "render/T3DSLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunAllowingReaderErrors([&] { (void)Read3DSFully(FuzzBytes(data, size)); });
    RunAllowingReaderErrors([&] {
        T3DSLoader loader;
        loader.Load(FuzzBytes(data, size), "fuzz.3ds");
        for (int32_t i = 0; i < loader.MeshCount(); ++i) {
            auto mesh = loader.GetMesh(i);
            mesh->ComputeNormals();
            mesh->WeldVertices();
        }
    });
    return 0;
}
