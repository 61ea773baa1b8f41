#pragma once

#include <ktnet/ktnet.h>

#include <memory>

class KtConnection;

// The parameter and JSON page calls of a login: records to the device and
// back, checked against the caller's header. Every reply is matched against
// what the caller asked for: never more records than its mask names, each at
// exactly the size it gave.
class KtParamCalls
{
public:
    // KTNetQueryParam / KTNetQueryDefaultParam: 0, 2 or 1.
    static int32_t query(KtConnection &connection, const ParamQueryHeader &header, bool defaults);
    // KTNetQueryParamEx / KTNetQueryDefaultParamEx: 0 (also when refused) or 1.
    static int32_t queryEx(KtConnection &connection, const ParamQueryExHeader &header, bool defaults);
    // KTNetQueryTemporaryParam: 0 (also when refused) or 1.
    static int32_t queryTemporary(KtConnection &connection, const TemporaryQueryHeader &header);
    // KTNetSetParam: 0, 2 or 1.
    static int32_t set(KtConnection &connection, const ParamSetHeader &header);
    // KTNetExportBackupNew: 1 after the callback had the block, else 0.
    static int32_t exportBackup(KtConnection &connection, const BackupExportRequest &request);
    // KTNetRemoteParamImportNew: 1 done, 0 failed (a payload length outside
    // 0 to 393216 is not sent).
    static int32_t importBackup(KtConnection &connection, const ParamBackupBlock &block);
    // KTNetQueryParamJson: 1 after the reply callback ran, else 0.
    static int32_t queryJson(KtConnection &connection, const JsonQueryRecord &query);
    // The device's log entries of the query, as one block to the callback.
    static int32_t queryLog(KtConnection &connection, const LogQueryHeader &header);
    // KTNetSetParamJson: 1 done, 0 failed; the completion has run either way.
    static int32_t setJson(KtConnection &connection, const JsonSetRecord &set);
    // KTNetAsyncStartSetParamJson: the request handle, 0 when not started.
    static KTNetHandle startSetJson(const std::shared_ptr<KtConnection> &connection, const JsonSetRecord &set);
};
