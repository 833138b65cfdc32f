/*
 * Builds a demo the way a fresh run would. Build resets the random sequence and the quit flag,
 * lets the host prepare, and makes a new TSDemo. While the script is read, a file-read observer
 * records each path with the script line being read. The observer and building_ are set only for
 * the length of Read.
 */
#include "edit/TDemoBuilder.h"

#include "core/Errors.h"
#include "core/FileBytes.h"
#include "core/Random.h"
#include "demo/SharedValues.h"
#include "demo/TSDemo.h"
#include "edit/TWorkingFolders.h"

TDemoBuilder::TDemoBuilder(std::string scriptName, TEditHost& host, TReport report)
    : scriptName_(std::move(scriptName)), host_(host), report_(std::move(report))
{
}

TDemoBuilder::TResult TDemoBuilder::Build(bool quiet, std::map<std::string, int> known)
{
    ResetRandom();
    QuitRequested = false;
    host_.BeginBuild();
    TResult result{std::make_unique<TSDemo>(host_), {{AbsolutePath(scriptName_), 0}}};
    result.files.merge(known);
    TSDemo& demo = *result.demo;
    // A seek rebuilds from the same files: their warnings were said already.
    demo.EchoWarnings = !quiet;
    building_ = &demo;
    // emplace keeps the first line that read a path, and later reads of the same file change
    // nothing.
    SetFileReadObserver([&result, &demo](const std::string& path) { result.files.emplace(path, demo.CurrentLine()); });
    const bool ok = Read(demo);
    // Cleared before returning because the lambda holds references to the locals `result` and
    // `demo`.
    SetFileReadObserver({});
    building_ = nullptr;
    if (!ok) {
        // Only the demo is dropped: the files read before the failure are still returned.
        result.demo.reset();
    }
    return result;
}

std::string TDemoBuilder::WithReason(const EQuorvaneError& error)
{
    const auto* open = dynamic_cast<const EFileOpenError*>(&error);
    // An open error with reason "busy" reads as its message, then ": busy". Any other error, or an
    // empty reason, gives the message alone.
    return open && !open->reason.empty() ? std::string(error.what()) + ": " + open->reason : error.what();
}

bool TDemoBuilder::Read(TSDemo& demo)
{
    try {
        demo.ReadScript(scriptName_);
        demo.FinishStartUp();
        return true;
    } catch (const EDemoAbort&) {
        // Its box has been shown, with the line.
    } catch (const EQuorvaneError& error) {
        // The error's own line is used when it carries one; otherwise the line the demo was
        // reading when it threw.
        report_(error.scriptLine > 0 ? error.scriptLine : demo.CurrentLine(), WithReason(error));
    } catch (const std::exception& error) {
        report_(demo.CurrentLine(), error.what());
    }
    return false;
}
