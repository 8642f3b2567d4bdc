# The peer's side of bench/oblique_bench.cpp: R's GPArotation rotating B obliquely toward A on
# the same matrices and from the same starts as Kavo (its identity, its Procrustes rotation and
# its ten random starts, read from a file), at a tolerance both reach; from Kavo's best T at
# 1e-10, for the figures; the cross-cultural coefficients after the orthogonal rotation; and the
# solution congruence with each variable left out, both by the rotation found again in a loop
# and by the downdate Kavo uses (svd of B'A less the variable's own product). Where B comes with
# factor correlations Phi_B, B is replaced by B L (Phi_B = L L'), the matrix Kavo rotates.
# Prints "name values..." lines.
#
# Usage: Rscript oblique_bench.R A.txt B.txt KAVO_T.txt STARTS.txt EPS LEAVE(0/1/2) [PHI_B.txt]
# (STARTS.txt "-": R rotates only from Kavo's best T; LEAVE 2: the downdate alone, not the loop
# that rotates again). STARTS.txt holds k rows per start.
suppressPackageStartupMessages(library(GPArotation))

args <- commandArgs(trailingOnly = TRUE)
A <- as.matrix(read.table(args[1]))
B <- as.matrix(read.table(args[2]))
kavoT <- as.matrix(read.table(args[3]))
startsFile <- args[4]
eps <- as.numeric(args[5])
leave <- as.integer(args[6])
dimnames(A) <- dimnames(B) <- NULL
if (length(args) >= 7) {
  phiB <- as.matrix(read.table(args[7]))
  dimnames(phiB) <- NULL
  B <- B %*% t(chol(phiB)) # chol gives U with Phi_B = U'U: L = U'
}
k <- ncol(A)

line <- function(name, values) cat(name, sprintf("%.17g", values), "\n")
target <- function(start, eps, maxit = 10000) {
  suppressWarnings(targetQ(B, Tmat = start, Target = A, normalize = FALSE, eps = eps,
                           maxit = maxit))
}
ended <- function(name, r, seconds = NULL) {
  n <- nrow(r$Table)
  line(name, c(r$Table[n, 2], r$Table[n, 3], r$Table[n, 1], r$Table[1, 3], seconds))
}
procrustes <- function(A, B) {
  s <- svd(crossprod(B, A))
  s$u %*% t(s$v)
}

cat("peer R ", R.version$major, ".", R.version$minor, ", GPArotation ",
    format(packageVersion("GPArotation")), "\n", sep = "")
if (startsFile != "-") {
  all <- as.matrix(read.table(startsFile))
  dimnames(all) <- NULL
  total <- 0
  for (s in seq_len(nrow(all) / k)) {
    start <- Sys.time()
    r <- target(all[((s - 1) * k + 1):(s * k), , drop = FALSE], eps)
    seconds <- as.numeric(difftime(Sys.time(), start, units = "secs"))
    total <- total + seconds
    ended("start", r, seconds)
  }
  line("time_starts", total)
}
# From Kavo's best T: R's own gradient there and where its iterations end; the pattern and Phi
# as R computes them at Kavo's T (no step taken).
fromKavo <- target(kavoT, 1e-10)
ended("kavo", fromKavo)
atKavo <- target(kavoT, 1, maxit = 0) # a tolerance it meets at once: no step
line("phi", atKavo$Phi)
line("pattern", unclass(atKavo$loadings))

# The coefficients of each factor of A with its column of B after the orthogonal rotation.
R <- B %*% procrustes(A, B)
identity <- function(x, y) 2 * sum(x * y) / (sum(x^2) + sum(y^2))
coefficients <- sapply(seq_len(k), function(j) {
  x <- A[, j]
  y <- R[, j]
  c(identity(x, y), identity(x - mean(x), y - mean(y)), cor(x, y))
})
line("coefficients", coefficients)

if (leave >= 1) {
  # The same work as Kavo's: B'A once, then per variable the singular values of B'A less its
  # own product, over the sums of squares less its own.
  C <- crossprod(B, A)
  squaresA <- sum(A^2)
  squaresB <- sum(B^2)
  start <- Sys.time()
  downdated <- vapply(seq_len(nrow(A)), function(i) {
    a <- A[i, ]
    b <- B[i, ]
    sum(svd(C - tcrossprod(b, a), 0, 0)$d) / sqrt((squaresA - sum(a^2)) * (squaresB - sum(b^2)))
  }, 0)
  line("time_downdate", as.numeric(difftime(Sys.time(), start, units = "secs")))
  line("without", downdated)
}
if (leave == 1) {
  start <- Sys.time()
  again <- sapply(seq_len(nrow(A)), function(i) {
    a <- A[-i, , drop = FALSE]
    b <- B[-i, , drop = FALSE]
    r <- b %*% procrustes(a, b)
    sum(a * r) / sqrt(sum(a^2) * sum(r^2))
  })
  line("time_without", as.numeric(difftime(Sys.time(), start, units = "secs")))
  line("without_again", again)
}
