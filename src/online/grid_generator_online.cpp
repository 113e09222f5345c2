#include "online/grid_generator_online.h"

#include "generation/bubble_game_setting.h"
#include "generation/bubble_grid_generator.h"
#include "net/network_view.h"
#include "online/matrix_multiplayer_controller.h"
#include "online/matrix_parser.h"
#include "online/online_comeback.h"
#include "platform/log.h"
#include "tapgame/tapgame_scene.h"

namespace bubbles {

using platform::net::ArgType;

void GridGeneratorOnline::Awake() {
    view_ = platform::Ref<platform::NetworkView>(gameObject().GetComponent<platform::NetworkView>());
    // Set here, not when the scene starts: the master's first copy may be received in the very first
    // frame, before Start, and must find (and leave) this device's board ready.
    IsReady = false;
    IsConfirmed = false;
    IsGenerator = view_.alive() && view_->Service().IsMasterClient();
    _isGenerated = false;
    if (!view_.alive()) return;
    view_->AddRpc("GenerateClientGrid", {ArgType::String, ArgType::Int, ArgType::Int},
                  [this](const std::vector<platform::RpcArg>& a, const platform::RpcInfo&) {
                      GenerateClientGrid(std::get<std::string>(a[0]), std::get<std::int32_t>(a[1]),
                                         std::get<std::int32_t>(a[2]));
                  });
    view_->AddRpc(
        "ReadyGenerateOnClient", {},
        [this](const std::vector<platform::RpcArg>&, const platform::RpcInfo&) { ReadyGenerateOnClient(); });
}

void GridGeneratorOnline::Start() {
    if (!_matrixMultiplayerController.alive())
        _matrixMultiplayerController = platform::Ref<MatrixMultiplayerController>(
            gameObject().GetComponent<MatrixMultiplayerController>());
    started_ = true;
    // A copy received before the scene started is built now, in the order a scene builds its board.
    if (pending_) {
        const PendingGrid grid = *pending_;
        pending_.reset();
        GenerateClientGrid(grid.text, grid.row, grid.column);
    }
    // Coming back, the board (and everything else) comes from the other device.
    if (RejoinTicket::rejoining) return;
    if (IsGenerator) {
        if (BubbleGridGenerator::instance.alive()) {
            if (fixedBoard.empty())
                BubbleGridGenerator::instance->GenerateGridMultiplayer();
            else
                BubbleGridGenerator::instance->GenerateGridMatrixMultiplayer(fixedBoard);
        }
        IsReady = true;
        StartRoutine(WaitingGrid());
    }
}

platform::Routine GridGeneratorOnline::WaitingGrid() {
    while (true) {
        co_await platform::Wait(0.1f);
        if (_isGenerated) co_return;
        // The generated bubbles are mapped into the matrix in the frames after generating; a text read
        // before that would describe an empty board.
        auto formed = platform::Until([] { return IsTapBoardSettled(); });
        co_await formed;
        if (_isGenerated) co_return;
        if (!_matrixMultiplayerController.alive() || !view_.alive()) co_return;
        const std::string text =
            MatrixParser::ParseMatrixToStr(_matrixMultiplayerController->GenerateMatrixGroup());
        int rows = 0, columns = 0;
        if (BubbleGameSetting::Instance.alive() && BubbleGameSetting::Instance->_currentGridPreset) {
            rows = BubbleGameSetting::Instance->_currentGridPreset->rows;
            columns = BubbleGameSetting::Instance->_currentGridPreset->colums;
        }
        view_->RPC("GenerateClientGrid", platform::RpcTarget::Others, {text, rows, columns});
        co_await platform::Wait(resendSec);
    }
}

void GridGeneratorOnline::GenerateClientGrid(const std::string& matrixStr, int row, int column) {
    if (IsReady) return;
    if (!started_) {
        if (!pending_) pending_ = PendingGrid{matrixStr, row, column};
        return;
    }
    platform::Log("GenerateClientGrid");
    ParsedMatrix parsed = MatrixParser::ParseStrToMatrix(matrixStr, row, column);
    // Cells are placed on this device's grid: a board of another size would sit on other points, and
    // every relayed tap would hit other bubbles than on the master's board.
    if (parsed.ok() && BubbleGameSetting::Instance.alive() &&
        BubbleGameSetting::Instance->_currentGridPreset) {
        const auto& grid = *BubbleGameSetting::Instance->_currentGridPreset;
        if (grid.rows != row || grid.colums != column)
            parsed.error = "the board is " + std::to_string(row) + " x " + std::to_string(column) +
                           ", this device's grid " + std::to_string(grid.rows) + " x " +
                           std::to_string(grid.colums);
    }
    if (!parsed.ok()) {
        // No confirmation: the board is not built, and the master keeps sending.
        platform::LogError("GenerateClientGrid: " + parsed.error);
        return;
    }
    if (BubbleGridGenerator::instance.alive())
        BubbleGridGenerator::instance->GenerateGridMatrixMultiplayer(parsed.matrix);
    if (view_.alive()) view_->RPC("ReadyGenerateOnClient", platform::RpcTarget::MasterClient);
    IsReady = true;
}

void GridGeneratorOnline::ReadyGenerateOnClient() {
    _isGenerated = true;
    IsConfirmed = true;
}

bool GridGeneratorOnline::MatchReady() {
    if (!IsReady) return false;
    return IsConfirmed || !IsGenerator;
}

}  // namespace bubbles
